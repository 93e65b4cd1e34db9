/*
 * Starts a private Xvfb in a forked child and points this process, and children that inherit its
 * environment, at it. The child gets the pipe's write end as fd 3, so `-displayfd 3` reports the
 * chosen display number there. The parent reads that number, then sets DISPLAY and
 * QT_QPA_PLATFORM. An atexit hook terminates and reaps the server.
 */
#include "testing/ui/test_display.h"

#include <QGuiApplication>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ui::test {
namespace {

// Xvfb's pid, or 0 when this process started none; stopServer resets it so a second call does
// nothing.
pid_t serverPid = 0;

void stopServer() {
    if (serverPid <= 0)
        return;
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
    serverPid = 0;
}

// Reads the display number that Xvfb writes once it accepts clients.
std::string readDisplay(int fd) {
    std::string number;
    for (;;) {
        // Each character may take up to 20 s; a timeout, or EOF once Xvfb exits and closes fd 3,
        // yields an empty number.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            return {};
        char c;
        if (read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return number;
        number.push_back(c);
    }
}

} // namespace

std::string useOwnXServer() {
    if (QGuiApplication::instance()) {
        // A child of a test runs on the server its parent started for it.
        const char *display = std::getenv("DISPLAY");
        const char *testServer = std::getenv("QIV_TEST_X_SERVER");
        // A child sees DISPLAY equal to the QIV_TEST_X_SERVER its parent exported; the parent
        // itself knows by serverPid.
        bool onTestServer = serverPid > 0 || (display && testServer && std::string(display) == testServer);
        return QGuiApplication::platformName() == QLatin1String("xcb") && onTestServer
                   ? std::string()
                   : "the windows of this process already run on another platform: run this test alone";
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return "no pipe for Xvfb";
    pid_t pid = fork();
    if (pid < 0)
        return "cannot start Xvfb";
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // dup2 onto the same descriptor keeps O_CLOEXEC, so when the pipe already is fd 3 the flag
        // is cleared by hand.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // Without this close the read would never see EOF from a failed exec.
    close(fds[1]);
    std::string number = readDisplay(fds[0]);
    close(fds[0]);
    serverPid = pid;
    std::atexit(stopServer);
    if (number.empty()) {
        stopServer();
        return "Xvfb did not start (is the xvfb package installed?)";
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QIV_TEST_X_SERVER", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return {};
}

} // namespace ui::test
