// qivsim as a child of a test: it ends with the test's process, however that
// ends, so that no simulator outlives a crashed test holding its output.
#include "testing/qivsim_process.h"

#include "sys/sys.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
    close(s);
    return connected;
}

} // namespace

// A killed simulator leaves its pseudo-terminal's link behind; what the
// simulator kept in the temporary folder goes when the test is done with it.
TEST(QivsimProcess, LeavesNothingInTheTemporaryFolder) {
    TempFolder tmp("qivsim-tmp");
    {
        TmpDirAt at(tmp.path());
        sim::QivsimProcess sim({"--pty", "--profile", "demo"});
        ASSERT_EQ(sim.endpoints().count("pty"), 1u);
        ASSERT_EQ(sim.restart().count("pty"), 1u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(QivsimProcess, EndsWithATestProcessThatEndsWithoutCleaningUp) {
    // The test's process below ends without removing what it made.
    TempFolder tmp("qivsim-tmp");
    TmpDirAt at(tmp.path());
    int ports[2];
    ASSERT_EQ(pipe(ports), 0);
    pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // The test's process: it starts the simulator and ends as a crash
        // would, without running the destructor that stops it.
        auto *sim = new sim::QivsimProcess({"--tcp", "0", "--profile", "demo"});
        std::string port = sim->endpoints()["tcp"] + "\n";
        (void)!write(ports[1], port.data(), port.size());
        _exit(0);
    }
    close(ports[1]);
    std::string port;
    char c = 0;
    while (read(ports[0], &c, 1) == 1 && c != '\n')
        port += c;
    close(ports[0]);
    waitpid(test, nullptr, 0);
    ASSERT_FALSE(port.empty()) << "the simulator gave no TCP port";
    sys::Deadline deadline(10000);
    while (accepts(std::stoi(port)) && !deadline.expired())
        sys::Sleep(20);
    EXPECT_FALSE(accepts(std::stoi(port))) << "the simulator outlived the test's process";
}
