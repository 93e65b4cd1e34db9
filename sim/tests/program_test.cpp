// The qivsim program: where it listens, serving, and a clean stop.
#include "client.h"
#include "testing/qivsim_process.h"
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

using Program = sim::QivsimProcess;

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
