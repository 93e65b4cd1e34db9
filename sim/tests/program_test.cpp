// The qivsim program: where it listens, serving, and a clean stop.
#include "client.h"
#include "sys/sys.h"
#include "transport_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace simtest;

namespace {

// A running qivsim with its standard output on a pipe.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), QIVSIM_PATH);
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, QIVSIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // The next line of output, without its LF; empty at the deadline or the end.
    std::string line(uint32_t timeoutMs = 10000) {
        sys::Deadline deadline(timeoutMs);
        for (;;) {
            size_t lf = text_.find('\n');
            if (lf != std::string::npos) {
                std::string l = text_.substr(0, lf);
                text_.erase(0, lf + 1);
                return l;
            }
            pollfd p{out_, POLLIN, 0};
            char chunk[256];
            ssize_t n;
            if (::poll(&p, 1, static_cast<int>(deadline.remaining())) <= 0 ||
                (n = ::read(out_, chunk, sizeof chunk)) <= 0)
                return {};
            text_.append(chunk, static_cast<size_t>(n));
        }
    }
    // "tcp 2323", "pty /dev/pts/3"... up to the profile line.
    std::map<std::string, std::string> endpoints() {
        std::map<std::string, std::string> out;
        for (std::string l = line(); !l.empty(); l = line()) {
            size_t space = l.find(' ');
            out[l.substr(0, space)] = l.substr(space + 1);
            if (l.rfind("profile ", 0) == 0)
                break;
        }
        return out;
    }
    // Exit status once it ended, -1 if it did not end in time.
    int wait(uint32_t timeoutMs = 10000) {
        int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd p{pidfd, POLLIN, 0};
        bool ended = pidfd >= 0 && ::poll(&p, 1, static_cast<int>(timeoutMs)) == 1;
        ::close(pidfd);
        int status = 0;
        if (!ended || waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void signal(int sig) { ::kill(pid_, sig); }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
};

class ProgramTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramTest, ServesEveryTransportAndStopsCleanlyOnTheSignal) {
    TempFolder usb("simusb");
    Program p({"--tcp", "0", "--pty", "--usb", usb.path(), "--profile", "v8.4"});
    ASSERT_TRUE(p.started());
    auto where = p.endpoints();
    ASSERT_EQ(where.count("tcp"), 1u);
    EXPECT_EQ(where["usb"], usb.path() + "/qiv0");
    EXPECT_EQ(where["profile"], "v8.4");

    Client tcp, serial, device;
    ASSERT_TRUE(tcp.loginTcp(static_cast<uint16_t>(std::stoi(where["tcp"]))));
    ASSERT_TRUE(serial.openPty(where["pty"]));
    ASSERT_TRUE(device.connectUsb(where["usb"]));
    for (Client *c : {&tcp, &serial, &device}) {
        c->send("VER\r");
        EXPECT_EQ(c->reply(), "OXU Interface V8.40\n:A\n");
    }

    p.signal(GetParam());
    EXPECT_EQ(p.line(), "stopped");
    EXPECT_EQ(p.wait(), 0);
    EXPECT_TRUE(tcp.closedByPeer());
    EXPECT_NE(::access(where["usb"].c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto &info) { return info.param == SIGINT ? "sigint" : "sigterm"; });

TEST(ProgramArgumentsTest, BadArgumentsAndUnknownProfilesFail) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case &k : {Case{{}, 2}, Case{{"--tcp"}, 2}, Case{{"--bogus"}, 2},
                          Case{{"--tcp", "0", "--profile", "nosuch"}, 1}}) {
        Program p(k.args);
        EXPECT_EQ(p.wait(), k.status) << (k.args.empty() ? "(none)" : k.args.back());
    }
}

} // namespace
