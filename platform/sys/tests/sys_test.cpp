/*
 * Checks the tick, sleep and wait helpers through the seams in sys::test, then error text, beep
 * recording and local time. Most tests turn virtual sleep on so that Sleep advances the tick at
 * once. TearDown turns it off and resets the tick, so no shift or freeze carries into the next
 * test.
 */
#include "sys/sys.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

class SysTest : public ::testing::Test {
protected:
    void TearDown() override {
        sys::test::setVirtualSleep(false);
        sys::test::resetTick();
    }
};

TEST_F(SysTest, DeadlineAcrossTheWrapLastsItsFullTime) {
    sys::test::setVirtualSleep(true);
    // Fifty-one milliseconds before the wrap: 0xFFFFFFFF - 50 plus 100 ms of virtual sleep reads
    // 49, plus whatever real milliseconds pass.
    sys::test::setTick(0xFFFFFFFFu - 50);
    sys::Deadline deadline(200);
    sys::Sleep(100); // the tick wraps here
    EXPECT_LT(sys::GetTickCount(), 100u);
    EXPECT_FALSE(deadline.expired());
    EXPECT_GE(deadline.remaining(), 1u);
    // About 100 of the 200 ms remain, less the real time that has passed, hence a range rather
    // than an exact value.
    EXPECT_LE(deadline.remaining(), 100u);
    sys::Sleep(100);
    // 200 ms have now passed across the wrap, which Deadline counts correctly only through
    // unsigned subtraction.
    EXPECT_TRUE(deadline.expired());
    EXPECT_EQ(deadline.remaining(), 0u);
}

TEST_F(SysTest, VirtualSleepAdvancesTheTickWithoutWaiting) {
    sys::test::setVirtualSleep(true);
    uint32_t before = sys::GetTickCount();
    sys::Sleep(5000);
    // At least 5000, not exactly, because the real clock keeps running under the advance.
    EXPECT_GE(sys::ticksSince(before), 5000u);
}

TEST_F(SysTest, AFrozenTickMovesOnlyWhenTheTestMovesIt) {
    sys::test::setVirtualSleep(true);
    sys::test::freezeTick(true);
    uint32_t before = sys::GetTickCount();
    ::poll(nullptr, 0, 5); // real time passes
    // Unchanged despite the real 5 ms, because the frozen reading stands in for the steady clock.
    EXPECT_EQ(sys::GetTickCount(), before);
    sys::Sleep(1500);
    // Exact, since only the virtual advance moves a frozen tick.
    EXPECT_EQ(sys::GetTickCount() - before, 1500u);
    sys::test::setTick(7);
    EXPECT_EQ(sys::GetTickCount(), 7u);
    sys::test::freezeTick(false);
    ::poll(nullptr, 0, 5);
    // Thawing brings back the live clock under the same offset, so the reading moves away from 7.
    EXPECT_NE(sys::GetTickCount(), 7u);
}

TEST_F(SysTest, WaitReadableReturnsWhenBytesArriveAndTimesOutOtherwise) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A zero timeout polls once and reports an empty pipe as a timeout.
    EXPECT_EQ(sys::waitReadable(fds[0], 0), 0);
    EXPECT_EQ(sys::waitReadable(fds[0], 20), 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // The byte already waiting makes the read end ready at once, so the long timeout is never
    // reached.
    EXPECT_EQ(sys::waitReadable(fds[0], 60000), 1);
    close(fds[0]);
    close(fds[1]);
}

TEST_F(SysTest, ErrorTextEndsInCrLfAndBeepsAreRecordedOnlyWhenATestAsks) {
    std::string text = sys::errorText(ENOENT);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("No such file"), std::string::npos);

    // Only a test that asks keeps beeps; a program keeps none of them.
    size_t before = sys::test::beeps().size();
    sys::Beep(440, 100);
    // Recording is off until a test asks for it, so this beep leaves the count unchanged.
    EXPECT_EQ(sys::test::beeps().size(), before);
    sys::test::clearBeeps();
    sys::Beep(750, 300);
    // The beep after recording stops is not kept, so only the 750 Hz one remains.
    sys::test::recordBeeps(false);
    sys::Beep(440, 100);
    ASSERT_EQ(sys::test::beeps().size(), 1u);
    EXPECT_EQ(sys::test::beeps()[0].frequency, 750u);
    EXPECT_EQ(sys::test::beeps()[0].duration, 300u);
}

TEST_F(SysTest, LocalTimeFieldsAreInRange) {
    sys::LocalTime t = sys::localTime();
    // Only loose ranges, since the values depend on the clock and the time zone.
    EXPECT_GE(t.year, 2000);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_TRUE(t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
}

} // namespace
