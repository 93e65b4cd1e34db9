// The joystick commands of a motor module: speeds read back as written,
// the status byte follows the joystick switch.
#include "pty_fixture.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

struct JoystickCommandsTest : PtyTest {
    JoystickCommandsTest() : PtyTest("v10") {}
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
