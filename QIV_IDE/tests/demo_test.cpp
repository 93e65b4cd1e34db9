// scripts/demo's start-up path, headless: the script starts the simulated
// controller and prepares the settings; the IDE started on those settings
// lists the simulator's macros; the simulator stops with the script.
#include "IdeResources.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "ide_fixture.h"

#include "registry/registry.h"
#include "sys/sys.h"
#include "testing/ui/test_driver.h"
#include <cerrno>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The script as a child process with a pipe on each of stdin and stdout.
class DemoScript {
public:
    // `serve`: only the simulator and the settings; else the IDE too, on
    // Qt's offscreen platform. `shell` is what the user's shell holds besides.
    explicit DemoScript(const std::string &home, bool serve = true,
                        const std::vector<std::string> &shell = {}) {
        int in[2], out[2];
        EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string script = std::string(QIV_SOURCE_DIR) + "/scripts/demo";
        std::vector<std::string> env = {"QIV_DEMO_BUILD=" + std::string(QIV_BUILD_DIR),
                                        "QIV_DEMO_HOME=" + home, "QIV_DEMO_PORT=0", "PATH=/usr/bin:/bin",
                                        "QT_QPA_PLATFORM=offscreen"};
        env.insert(env.end(), shell.begin(), shell.end());
        if (const char *tmp = std::getenv("TMPDIR"))
            env.push_back(std::string("TMPDIR=") + tmp);
        std::vector<char *> envp;
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char *argv[] = {script.data(), serve ? const_cast<char *>("--serve") : nullptr, nullptr};
        EXPECT_EQ(posix_spawn(&pid_, script.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~DemoScript() {
        finish();
        close(stdout_);
    }
    // The next line the script prints, empty when none comes in time.
    std::string readLine(uint32_t ms) {
        sys::Deadline deadline(ms);
        std::string line;
        char c = 0;
        while (!deadline.expired() && sys::waitReadable(stdout_, deadline.remaining()) == 1 &&
               read(stdout_, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
    }
    pid_t pid() const { return pid_; }
    // Closes its input, which ends it, and returns its exit status.
    int finish() {
        if (pid_ <= 0)
            return -1;
        close(stdin_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    int stdin_ = -1;
    int stdout_ = -1;
};

// The simulator's side of an established TCP connection on `port`.
bool connectedTo(uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char local[16];
    std::snprintf(local, sizeof local, ":%04X ", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, localAddress, remoteAddress, state;
        fields >> slot >> localAddress >> remoteAddress >> state;
        if ((localAddress + " ").find(local) != std::string::npos && state == "01")
            return true;
    }
    return false;
}

// The child of `parent` whose command name is `name`, 0 when none.
pid_t childNamed(pid_t parent, const std::string &name) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = 0;
    while (children >> child) {
        std::string comm;
        std::getline(std::ifstream("/proc/" + std::to_string(child) + "/comm") >> std::ws, comm);
        if (comm == name)
            return child;
    }
    return 0;
}

// Whether the process has ended and been reaped. A freed port may be taken
// at once by another test's simulator, so the port is no proof of this.
bool gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

// The first command as a user runs it: the script starts the simulator and
// the real IDE, which logs in; when the IDE ends, the simulator stops too.
TEST(Demo, RunsTheIdeAndStopsTheSimulatorWithIt) {
    TempFolder home("qiv-ide");
    DemoScript demo(home.path(), false);
    std::string line = demo.readLine(20000);
    const std::string start = "demo: simulated controller on 127.0.0.1:";
    ASSERT_EQ(line.substr(0, start.size()), start) << line;
    uint16_t port = static_cast<uint16_t>(std::stoi(line.substr(start.size())));
    sys::Deadline deadline(20000);
    pid_t ide = 0;
    while (!deadline.expired() && (!(ide = childNamed(demo.pid(), "QIV_IDE")) || !connectedTo(port)))
        demo.readLine(50); // the script prints nothing more: this only paces the look
    ASSERT_NE(ide, 0) << "the IDE runs";
    ASSERT_TRUE(connectedTo(port)) << "the IDE logged in to the simulator";
    pid_t simulator = childNamed(demo.pid(), "qivsim");
    ASSERT_NE(simulator, 0) << "the simulator runs";
    ASSERT_EQ(kill(ide, SIGTERM), 0);
    demo.finish();
    EXPECT_NE(readFile(home.path() + "/qivsim.out").find("stopped"), std::string::npos);
    EXPECT_TRUE(gone(simulator)) << "the simulator still runs";
}

// Started from a shell where the README's examples left settings of their
// own (a serial link in another settings folder, a port and a USB folder),
// the demo still keeps its own settings and reaches its own simulator.
TEST(Demo, StartUpListsTheSimulatedMacros) {
    TempFolder home("qiv-ide");
    TempFolder leftover("qiv-shell");
    std::filesystem::create_directories(leftover.path("SOFTWARE/Vesk"));
    leftover.write("SOFTWARE/Vesk/QIV_DLL.reg", "Windows Registry Editor Version 5.00\n\n"
                                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vesk\\QIV_DLL]\n"
                                                "\"Type\"=dword:00000001\n\"Port\"=dword:00000001\n");
    DemoScript demo(home.path(), true,
                    {"QIV_REGISTRY=" + leftover.path(), "QIV_COM1=" + leftover.path() + "/no-such-port",
                     "QIV_USB_DIR=" + leftover.path()});
    std::string registryLine = demo.readLine(20000);
    std::string tcpLine = demo.readLine(5000);
    ASSERT_EQ(registryLine, "registry " + home.path() + "/registry");
    ASSERT_EQ(tcpLine.substr(0, 4), "tcp ");
    uint16_t port = static_cast<uint16_t>(std::stoi(tcpLine.substr(4)));
    pid_t simulator = childNamed(demo.pid(), "qivsim");
    ASSERT_NE(simulator, 0) << "the simulator runs";
    setenv("QIV_REGISTRY", registryLine.substr(9).c_str(), 1);
    {
        ui::test::Script script;
        RegisterIdeResources();
        CMainFrame frame;
        ASSERT_TRUE(frame.CreateFrame());
        EXPECT_EQ(frame.GetPaneText(2), "TCP/IP 127.0.0.1:" + std::to_string(port));
        ui::test::command(frame, ID_MACRO_REFRESH);
        ASSERT_EQ(frame.m_List.GetItemCount(), 2);
        EXPECT_EQ(frame.GetMacroName(0), "HOME");
        EXPECT_EQ(frame.GetMacroName(1), "SCAN");
        frame.DestroyWindow();
        ui::test::pump();
    }
    EXPECT_EQ(demo.finish(), 0);
    EXPECT_TRUE(gone(simulator)) << "the simulator still runs";
}

// A second run picks another port; the settings the first run stored follow it.
TEST(Demo, ASecondRunFollowsTheSimulatorsNewPort) {
    TempFolder home("qiv-ide");
    for (int run = 0; run < 2; ++run) {
        DemoScript demo(home.path());
        std::string registryLine = demo.readLine(20000);
        std::string tcpLine = demo.readLine(5000);
        ASSERT_EQ(registryLine.substr(0, 9), "registry ");
        ASSERT_EQ(tcpLine.substr(0, 4), "tcp ");
        setenv("QIV_REGISTRY", registryLine.substr(9).c_str(), 1);
        registry::Key key;
        uint32_t stored = 0;
        ASSERT_TRUE(key.openReadOnly("SOFTWARE\\Vesk\\QIV_DLL"));
        ASSERT_TRUE(key.queryDWord("IPPort", stored));
        EXPECT_EQ(stored, std::stoul(tcpLine.substr(4))) << "run " << run;
        EXPECT_EQ(demo.finish(), 0);
    }
}

TEST(Demo, WithoutDisplayExplainsTheRealController) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                          std::string(QIV_SOURCE_DIR) + "/scripts/demo 2>&1";
    FILE *out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, out))
        text.append(buffer, n);
    int status = pclose(out);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("Communication/Setup"), std::string::npos) << text;
}
