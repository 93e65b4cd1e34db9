// The main of every test binary. Before anything else runs, the tests get a
// home of their own: HOME, the XDG folders and TMPDIR name a private
// temporary folder, removed when the binary ends, however it ends. What the
// tests run keeps its settings and its temporary files there and not in the
// user's: Qt's file box writes its history and last folder under the config
// folder, the registry falls back to it, the file box's Delete moves to the
// trash under the data folder, the simulated controller keeps its terminal
// links under TMPDIR, and every child program a test starts (a death test's
// child that ends in _exit among them) inherits the same folders.
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void useFolder(const char *variable, const std::string &folder) {
    mkdir(folder.c_str(), 0700);
    setenv(variable, folder.c_str(), 1);
}

void moveHomeTo(const TempFolder &home) {
    // Tests run on the user's own display, where the user asks for it,
    // still reach it: the display's key is read where the user's home keeps it.
    if (const char *userHome = std::getenv("HOME"); userHome && !std::getenv("XAUTHORITY"))
        setenv("XAUTHORITY", (std::string(userHome) + "/.Xauthority").c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    useFolder("XDG_CONFIG_HOME", home.path(".config"));
    mkdir(home.path(".local").c_str(), 0700);
    useFolder("XDG_DATA_HOME", home.path(".local/share"));
    useFolder("XDG_STATE_HOME", home.path(".local/state"));
    useFolder("XDG_CACHE_HOME", home.path(".cache"));
    useFolder("TMPDIR", home.path("tmp"));
    // A session's runtime folder holds its display's and bus's sockets and
    // nothing kept: only where there is none does Qt get one, so that it
    // makes no folder of its own in the temporary folder.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        useFolder("XDG_RUNTIME_DIR", home.path("runtime"));
}

// The tests' windows run on Qt's offscreen platform wherever the binary is
// started, on a desktop or in a shell without a display, unless the user
// asked for another platform; a test that needs a real X server starts its
// own. The programs the tests start inherit the choice.
void useOffscreenUnlessAsked() {
    if (const char *asked = std::getenv("QT_QPA_PLATFORM"); !asked || !*asked)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// A binary that dies on a signal or aborts on a sanitizer report runs no
// exit handlers: a child of its own, which waits on a pipe that only the
// binary holds open, removes the home once the binary is gone. It keeps
// clear of the terminal's signals and of the binary's output, so that a
// Ctrl+C ends the binary alone and nothing waits on the child's streams.
void removeWhenGone(const std::string &folder) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    pid_t pid = fork();
    if (pid != 0) {
        close(fds[0]);
        if (pid < 0)
            close(fds[1]);
        return; // the write end stays open for the life of the binary
    }
    close(fds[1]);
    for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE})
        std::signal(s, SIG_IGN);
    setsid();
    if (int null = open("/dev/null", O_RDWR); null >= 0)
        for (int fd : {0, 1, 2})
            dup2(null, fd);
    char c;
    while (read(fds[0], &c, 1) != 0 && errno == EINTR) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    _exit(0);
}

// A death test's child started afresh from the binary (the "threadsafe"
// style) keeps the home of the run it belongs to: its parent removes it.
bool isDeathTestChild(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test"))
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv) {
    std::optional<TempFolder> home;
    if (!isDeathTestChild(argc, argv)) {
        useOffscreenUnlessAsked();
        home.emplace("qiv-test-home");
        removeWhenGone(home->path());
        moveHomeTo(*home);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
