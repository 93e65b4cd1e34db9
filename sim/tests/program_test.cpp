// The qivsim program: where it listens, serving, and a clean stop.
#include "client.h"
#include "sys/sys.h"
#include "testing/qivsim_process.h"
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

using Program = sim::QivsimProcess;

// The parameter is the signal sent to stop the program, so the same run is checked for SIGINT and
// SIGTERM.
class ProgramTest : public ::testing::TestWithParam<int> {};

// One process serves all three transports; TCP on port 0 leaves the choice of port to the program,
// and endpoints() reports the one it took.
TEST_P(ProgramTest, ServesEveryTransportAndStopsCleanlyOnTheSignal) {
    TempFolder usb("simusb");
    Program p({"--tcp", "0", "--pty", "--usb", usb.path(), "--profile", "v8.4"});
    ASSERT_TRUE(p.started());
    auto where = p.endpoints();
    ASSERT_EQ(where.count("tcp"), 1u);
    // The USB device is the qiv0 entry inside the folder given on the command line.
    EXPECT_EQ(where["usb"], usb.path() + "/qiv0");
    EXPECT_EQ(where["profile"], "v8.4");

    Client tcp, serial, device;
    ASSERT_TRUE(tcp.loginTcp(static_cast<uint16_t>(std::stoi(where["tcp"]))));
    ASSERT_TRUE(serial.openPty(where["pty"]));
    ASSERT_TRUE(device.connectUsb(where["usb"]));
    // Each transport must answer VER with the v8.4 version line and ':A'.
    for (Client *c : {&tcp, &serial, &device}) {
        c->send("VER\r");
        EXPECT_EQ(c->reply(), "OXU Interface V8.40\n:A\n");
    }

    // After the signal the program prints "stopped", exits with 0, closes its TCP peer and removes
    // its USB device entry, each checked below.
    p.signal(GetParam());
    EXPECT_EQ(p.line(), "stopped");
    EXPECT_EQ(p.wait(), 0);
    EXPECT_TRUE(tcp.closedByPeer());
    EXPECT_NE(::access(where["usb"].c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto &info) { return info.param == SIGINT ? "sigint" : "sigterm"; });

// A bad command line ends with the usage (2), a controller that cannot be
// served with the reason (1), and either way the text says what was wrong.
TEST(ProgramArgumentsTest, BadArgumentsAndUnservableFoldersFailSayingWhy) {
    TempFolder usb("simusb");
    // A plain file and a path that does not exist, both under the temporary folder, serve as
    // folders the program cannot use.
    const std::string file = usb.write("file", "");
    const std::string missing = usb.path("no/such");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{}, 2, "usage: qivsim"},
        {{"--tcp"}, 2, "usage: qivsim"},
        {{"--bogus"}, 2, "usage: qivsim"},
        {{"--tcp", "0", "--profile", "nosuch"}, 1, "qivsim: unknown profile: nosuch\n"},
        {{"--usb", ""}, 2, "qivsim: --usb needs a folder, and the one given is empty\nusage: qivsim"},
        {{"--usb", missing}, 1, "qivsim: USB folder " + missing + ": No such file or directory\n"},
        {{"--usb", file}, 1, "qivsim: USB folder " + file + ": Not a directory\n"},
    };
    for (const Case &k : cases) {
        // The program writes to the test's standard error, which it inherits.
        ::testing::internal::CaptureStderr();
        // The program is run and waited on at once; usage errors exit with 2 and an unservable
        // controller with 1.
        const int status = Program(k.args).wait();
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The last argument names the case in failure messages, or "(none)" for the empty command
        // line.
        const std::string args = k.args.empty() ? "(none)" : k.args.back();
        EXPECT_EQ(status, k.status) << args;
        EXPECT_NE(said.find(k.says), std::string::npos) << args << " said: " << said;
    }
}

} // namespace
