// Binary module frames and the interface's escapes.
#include "pty_fixture.h"
#include "sim/simulator.h"
#include "sys/sys.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace simtest;

namespace {

struct BinaryTest : PtyTest {
    BinaryTest() : PtyTest("demo") {}
};

TEST_F(BinaryTest, IdentifyAlternatesAndABusyQueryResetsIt) {
    Bytes identify{3, 'i', 6, ':'};
    EXPECT_EQ(ask(identify, 6), (Bytes{'V', 'R', 'A', 'K', ' ', 0}));
    sim.edit([](sim::Controller &c) {
        sim::Module &m = *c.module(3);
        m.month = 3, m.day = 15, m.year = 9;
    });
    EXPECT_EQ(ask(identify, 6), (Bytes{'0', 3, 15, 9, 12, 0}));
    EXPECT_EQ(ask(identify, 5), bytes("VRAK "));
    c.read(1);
    EXPECT_EQ(ask({3, '?', ':'}, 1), Bytes{'b'});
    EXPECT_EQ(ask(identify, 5), bytes("VRAK ")); // the identity again, not the version
    c.read(1);
    // An empty address is answered by the interface with 'X'.
    EXPECT_EQ(ask({30, 'i', 6, ':'}, 6), bytes("X     "));
    // The busy query with a zero count, as some programs send it.
    EXPECT_EQ(ask({3, '?', 0, ':'}, 1), Bytes{'b'});
}

TEST_F(BinaryTest, MotorValuesTravelLittleEndianAndConvert) {
    // Position -2 in 24 bits, read back as the same three bytes.
    c.send(Bytes{3, 'A', 3, 0xFE, 0xFF, 0xFF, ':'});
    EXPECT_EQ(ask({3, 'a', 3, ':'}, 3), (Bytes{0xFE, 0xFF, 0xFF}));
    // A raw speed of 0xFC00 is 5400 pulses/s.
    c.send(Bytes{3, 'S', 2, 0x00, 0xFC, ':'});
    EXPECT_EQ(ask({3, 's', 2, ':'}, 2), (Bytes{0x00, 0xFC}));
    // Acceleration unit 100 is 14280 pulses/s^2.
    c.send(Bytes{3, 'Q', 1, 100, ':'});
    EXPECT_EQ(ask({3, 'q', 1, ':'}, 1), Bytes{100});
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(3)->accel; }), 14280u);
    // Status bytes.
    sim.edit([](sim::Controller &k) {
        k.module(3)->moduleStatus = 0xC0;
        k.module(3)->motorStatus = 0x21;
    });
    EXPECT_EQ(ask({3, '~', 1, ':'}, 1), Bytes{0xC0});
    EXPECT_EQ(ask({3, 0x88, 1, ':'}, 1), Bytes{0x21});
}

// Unpinned, a motor's status bytes come from its motion and its limit
// switches, in the binary reads and in the framed status parameter alike.
TEST_F(BinaryTest, MotorStatusFollowsTheMotionAndTheLimitSwitches) {
    auto statusIndex = [this] {
        return sim.edit([](sim::Controller &k) { return *k.getIndex(3, sim::AXIS_STATUS); });
    };
    EXPECT_EQ(ask({3, '~', 1, ':'}, 1), Bytes{0xC0}); // no switch configured: both off
    EXPECT_EQ(ask({3, 0x88, 1, ':'}, 1), Bytes{0x01});
    sim.edit([](sim::Controller &k) {
        k.module(3)->cwLimit = 1000;
        k.module(3)->ccwLimit = -1000;
    });
    struct Case {
        Bytes position; // 24 bits, low byte first
        uint8_t status;
    };
    for (const Case &row : {Case{{0xE7, 0x03, 0x00}, 0xC0},    // 999: between the switches
                            Case{{0xE8, 0x03, 0x00}, 0x80},    // 1000: on the CW switch
                            Case{{0x18, 0xFC, 0xFF}, 0x40},    // -1000: on the CCW switch
                            Case{{0x19, 0xFC, 0xFF}, 0xC0}}) { // -999
        c.send(Bytes{3, 'A', 3, row.position[0], row.position[1], row.position[2], ':'});
        EXPECT_EQ(ask({3, '~', 1, ':'}, 1), Bytes{row.status});
        EXPECT_EQ(statusIndex(), 0x100u | row.status);
    }
    sim.edit([](sim::Controller &k) { k.module(3)->speed = 1; });
    c.send(Bytes{3, 'T', 3, 0x10, 0x27, 0x00, ':'}); // a long way at 1 pulse/s
    c.send(Bytes{3, 'G', ':'});
    EXPECT_EQ(ask({3, 0x88, 1, ':'}, 1), Bytes{0x00});
    EXPECT_EQ(statusIndex() >> 8, 0u);
    c.send(Bytes{3, 'B', ':'});
    EXPECT_EQ(ask({3, 0x88, 1, ':'}, 1), Bytes{0x01});
    sim.edit([](sim::Controller &k) { k.stuckBusy[3] = true; });
    EXPECT_EQ(ask({3, 0x88, 1, ':'}, 1), Bytes{0x00});
}

// The demo's filter wheel (12) reads its status byte, its I/O module (14)
// writes and reads its output byte.
TEST_F(BinaryTest, FilterWheelStatusAndIoOutputs) {
    sim.edit([](sim::Controller &k) { k.module(12)->moduleStatus = 0x05; });
    EXPECT_EQ(ask({12, 's', 1, ':'}, 1), Bytes{0x05});
    c.send(Bytes{14, 'D', 1, 0xA5, ':'});
    EXPECT_EQ(ask({14, 'd', 1, ':'}, 1), Bytes{0xA5});
}

TEST_F(BinaryTest, GoMovesToTheTargetWhileBusyAndStopHalts) {
    sim.edit([](sim::Controller &k) { k.module(2)->speed = 2000; }); // half a second for the move
    c.send(Bytes{2, 'T', 3, 0xE8, 0x03, 0x00, ':'});                 // target 1000
    c.send(Bytes{2, 'G', ':'});
    EXPECT_EQ(ask({2, '?', ':'}, 1), Bytes{'B'});
    sys::Deadline deadline(10000);
    Bytes busy;
    while (!deadline.expired() && (busy = ask({2, '?', ':'}, 1)) == Bytes{'B'}) {
    }
    EXPECT_EQ(busy, Bytes{'b'});
    EXPECT_EQ(ask({2, 'a', 3, ':'}, 3), (Bytes{0xE8, 0x03, 0x00}));

    sim.edit([](sim::Controller &k) { k.module(2)->speed = 1; });
    c.send(Bytes{2, 'T', 3, 0x10, 0x27, 0x00, ':'}); // a long way at 1 pulse/s
    c.send(Bytes{2, 'G', ':'});
    EXPECT_EQ(ask({2, '?', ':'}, 1), Bytes{'B'});
    c.send(Bytes{2, 'B', ':'});
    EXPECT_EQ(ask({2, '?', ':'}, 1), Bytes{'b'});
}

TEST_F(BinaryTest, OneWireRecordsFollowThePersistentSelection) {
    sim.edit([](sim::Controller &k) {
        for (int bank = 0; bank < 4; ++bank)
            k.module(3)->oneWire[bank].fill(static_cast<uint8_t>(0xA0 + bank));
    });
    EXPECT_EQ(ask({3, 205, 40, ':'}, 40), Bytes(40, 0xA0));
    EXPECT_EQ(ask({3, 206, 40, ':'}, 40), Bytes(40, 0xA1));
    c.send(Bytes{3, 5, 5, 21, 3, 0, 0, 0, ':'}); // select the third device (bank 2)
    EXPECT_EQ(ask({3, 205, 40, ':'}, 40), Bytes(40, 0xA2));
    Bytes write{3, 21, 40};
    for (int i = 0; i < 40; ++i)
        write.push_back(static_cast<uint8_t>(i == 5 ? ':' : i));
    write.push_back(':');
    c.send(write);
    Bytes stored(write.begin() + 3, write.end() - 1);
    EXPECT_EQ(ask({3, 205, 40, ':'}, 40), stored); // still bank 2
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(3)->oneWire[0][0]; }), 0xA0);
}

TEST_F(BinaryTest, AReadIsAnsweredBeforeItsTerminator) {
    c.send(Bytes{3, 'a', 3});
    EXPECT_EQ(c.read(3).size(), 3u);
    c.send(Bytes{':', 3, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'b'});
}

TEST_F(BinaryTest, UnknownCommandsGetNoReplyAndStrayBytesAreSkipped) {
    c.send(Bytes{3, 0x99, 2, 7, 7, ':'});
    c.send(Bytes{12, 'g', 3, ':'});            // a filter module has no 'g' command
    c.send(Bytes{3, 0x99, 3, 1, ':', 3, ':'}); // data holding ':' stay data
    EXPECT_TRUE(c.drain(50).empty());
    EXPECT_EQ(ask({0x80, 0xF0, 3, '?', ':'}, 1), Bytes{'b'});
}

TEST_F(BinaryTest, CommandsWithoutCountAlsoTakeOne) {
    // Go written with a zero count, as a generic command write sends it.
    sim.edit([](sim::Controller &k) { k.module(2)->speed = 1; });
    c.send(Bytes{2, 'T', 3, 0x10, 0x27, 0x00, ':', 2, 'G', 0, ':'});
    EXPECT_EQ(ask({2, '?', ':'}, 1), Bytes{'B'});
    c.send(Bytes{2, 'B', 0, ':'});
    EXPECT_EQ(ask({2, '?', ':'}, 1), Bytes{'b'});
}

TEST_F(BinaryTest, EscapesSwitchTheModeAndReadTheInterface) {
    sim.edit([](sim::Controller &k) {
        k.joystickButton = 3;
        k.statusRegister = 0x11;
    });
    EXPECT_EQ(ask({0xFF, 'K'}, 1), Bytes{'3'});
    EXPECT_EQ(ask({0xFF, 's'}, 1), Bytes{0x11});
    c.send(Bytes{0xFF, 'S', 0x15});
    EXPECT_EQ(ask({0xFF, 's'}, 1), Bytes{0x15});

    c.send(Bytes{0xFF, 'B'});
    c.send(Bytes{1, '?', ':'});
    c.send(Bytes{0xFF, 'E'});
    c.send("STATUS1\r"); // terminal text: passed on, never answered
    c.send(Bytes{0xFF});
    c.send("VER\r"); // a lone 0xFF ended terminal mode
    EXPECT_EQ(c.read(1), Bytes{'b'});
    EXPECT_EQ(c.reply(), "OXU Interface V11.50\n:A\n");

    auto t = sim.transcript();
    auto modeOf = [&](sim::EntryKind kind, const std::string &textStart) {
        auto it = std::find_if(t.begin(), t.end(), [&](const auto &e) {
            return e.kind == kind && (textStart.empty() || e.text.rfind(textStart, 0) == 0);
        });
        return it == t.end() ? "none" : sim::modeName(it->mode);
    };
    EXPECT_STREQ(modeOf(sim::EntryKind::Binary, ""), "binary");
    EXPECT_STREQ(modeOf(sim::EntryKind::Line, "STATUS1"), "terminal");
    EXPECT_STREQ(modeOf(sim::EntryKind::Line, "VER"), "ascii");
}

} // namespace
