// Command lines and their replies, over each of the three transports.
#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace simtest;

namespace {

enum class Via { Pty, Tcp, Usb };

class AsciiTest : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override {
        char name[] = "/tmp/simusbXXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void connect(sim::Simulator &s, Client &c) {
        switch (GetParam()) {
        case Via::Pty:
            ASSERT_TRUE(c.openPty(s.servePty()));
            break;
        case Via::Tcp:
            ASSERT_TRUE(c.loginTcp(s.serveTcp()));
            break;
        case Via::Usb:
            ASSERT_TRUE(c.connectUsb(s.serveUsb(dir_.string())));
            break;
        }
    }
    std::filesystem::path dir_;
};

TEST_P(AsciiTest, VersionLineThenAcceptance) {
    sim::Simulator s("demo");
    Client c;
    connect(s, c);
    c.send("VER\r");
    EXPECT_EQ(c.line(), "OXU Interface V11.50\n");
    EXPECT_EQ(c.line(), ":A\n");
}

INSTANTIATE_TEST_SUITE_P(Transports, AsciiTest, ::testing::Values(Via::Pty, Via::Tcp, Via::Usb),
                         [](const auto &info) {
                             switch (info.param) {
                             case Via::Pty:
                                 return "pty";
                             case Via::Tcp:
                                 return "tcp";
                             default:
                                 return "usb";
                             }
                         });

} // namespace
