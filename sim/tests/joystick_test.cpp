// The joystick commands of a motor module: speeds read back as written,
// the status byte follows the joystick switch.
#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

struct JoystickCommandsTest : ::testing::Test {
    sim::Simulator sim{"v10"};
    Client c;
    void SetUp() override { ASSERT_TRUE(c.openPty(sim.servePty())); }
    Bytes ask(const Bytes &frame, size_t replyBytes) {
        c.send(frame);
        return c.read(replyBytes, 2000);
    }
};

TEST_F(JoystickCommandsTest, SpeedsReadBackAsWrittenAndTheSwitchShowsInTheStatus) {
    EXPECT_EQ(ask({1, 'f', 1, ':'}, 1), Bytes{0});
    c.send(Bytes{1, 'F', 1, 184, ':', 1, 'E', 1, 112, ':'});
    EXPECT_EQ(ask({1, 'f', 1, ':'}, 1), Bytes{184});
    EXPECT_EQ(ask({1, 'e', 1, ':'}, 1), Bytes{112});
    EXPECT_EQ(ask({1, 'z', 1, ':'}, 1), Bytes{0});
    c.send(Bytes{1, 'J', 0, ':'});
    EXPECT_EQ(ask({1, 'z', 1, ':'}, 1), Bytes{1});
    c.send(Bytes{1, 'K', 0, ':'});
    EXPECT_EQ(ask({1, 'z', 1, ':'}, 1), Bytes{0});
}

} // namespace
