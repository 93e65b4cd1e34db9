// The filter wheel as the filter test drives it on the bench profile: the
// identity, both wheels in one command, the counts per wheel through the
// index request and its reply, the error flags, the settle time, an
// identity a test gives, frames that come one byte at a time.
#include "pty_fixture.h"
#include "sim/controller.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

constexpr uint8_t WHEEL = 17;

struct FilterWheelTest : PtyTest {
    FilterWheelTest() : PtyTest("bench") {}
    Bytes positions() { return {ask({WHEEL, 'a', 1, ':'}, 1)[0], ask({WHEEL, 'b', 1, ':'}, 1)[0]}; }
};

TEST_F(FilterWheelTest, BenchModuleIdentifiesWithItsFirmware) {
    EXPECT_EQ(ask({WHEEL, 'i', 6, ':'}, 6), (Bytes{'G', 'O', 'R', 'P', 'A', 0}));
    Bytes version = ask({WHEEL, 'i', 6, ':'}, 6);
    ASSERT_EQ(version.size(), 6u);
    EXPECT_EQ(version[4], 30);
    EXPECT_EQ(ask({WHEEL, 154, 10, ':'}, 10)[9], 6);
}

TEST_F(FilterWheelTest, MoveBothTakesTargetsWithinEachWheel) {
    struct Case {
        uint8_t main, aux;
        Bytes after;
    } cases[] = {
        {4, 6, {4, 6}},
        {2, 7, {2, 6}},  // 7 is beyond the six positions: the wheel stays
        {78, 3, {2, 3}}, // a step target is no position
        {0, 80, {2, 3}},
    };
    for (const auto &k : cases) {
        c.send(Bytes{WHEEL, 30, 2, k.main, k.aux, ':'});
        EXPECT_EQ(positions(), k.after) << int(k.main) << "," << int(k.aux);
    }
    // Steps wrap at the wheel's own count.
    sim.edit([](sim::Controller &k) { k.module(WHEEL)->auxPositions = 3; });
    c.send(Bytes{WHEEL, 'Q', 0, ':'});
    EXPECT_EQ(positions(), (Bytes{2, 1}));
}

TEST_F(FilterWheelTest, IndexReplyAnswersTheLastRequest) {
    sim.edit([](sim::Controller &k) { k.module(WHEEL)->mainPositions = 10; });
    c.send(Bytes{WHEEL, 5, 4, 30, 0, 0, 0, ':'});
    EXPECT_EQ(ask({WHEEL, 165, 5, ':'}, 5), (Bytes{30, 10, 6, 0, 0}));
    // Another index carries its value and is answered with it.
    c.send(Bytes{WHEEL, 5, 5, 50, 0x11, 0x22, 0x33, 0x44, ':'});
    EXPECT_EQ(ask({WHEEL, 165, 5, ':'}, 5), (Bytes{50, 0x11, 0x22, 0x33, 0x44}));
}

TEST_F(FilterWheelTest, ErrorFlagsAndSettle) {
    EXPECT_EQ(ask({WHEEL, 160, 4, ':'}, 4), (Bytes{0, 0, 0, 0}));
    sim.edit([](sim::Controller &k) { k.module(WHEEL)->wheelErrors = 0x85000000; });
    EXPECT_EQ(ask({WHEEL, 160, 4, ':'}, 4), (Bytes{0, 0, 0, 0x85}));
    c.send(Bytes{WHEEL, '_', 1, 40, ':'});
    EXPECT_EQ(ask({WHEEL, 130, 1, ':'}, 1), Bytes{40});
}

TEST_F(FilterWheelTest, IdentityGivenByATest) {
    sim.edit([](sim::Controller &k) { k.module(WHEEL)->identity = "GORPAX"; });
    EXPECT_EQ(ask({WHEEL, 'i', 6, ':'}, 6), bytes("GORPAX"));
    sim.edit([](sim::Controller &k) { k.module(WHEEL)->identity = "Gorpa"; });
    ask({WHEEL, 'i', 6, ':'}, 6); // the version record
    EXPECT_EQ(ask({WHEEL, 'i', 6, ':'}, 6), (Bytes{'G', 'o', 'r', 'p', 'a', 0}));
}

TEST_F(FilterWheelTest, FramesWrittenOneByteAtATime) {
    for (uint8_t b : Bytes{WHEEL, '5', 0, ':', WHEEL, '%', 0, ':'})
        c.send(Bytes{b});
    EXPECT_EQ(positions(), (Bytes{5, 5}));
    for (uint8_t b : Bytes{WHEEL, '?', ':'})
        c.send(Bytes{b});
    EXPECT_EQ(c.read(1, 2000), Bytes{'b'});
}

} // namespace
