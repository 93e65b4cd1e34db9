// A filter wheel's memories: read set-ups in spaces 7 and 8 (the parameter
// records from 0xF000), one-byte writes through spaces 1..3, reads that
// answer the count asked for and wrap at 16 bits; the DSP block's writes;
// the damping values saved and asked for through the index frame.
#include "pty_fixture.h"
#include "sim/kinds.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

constexpr uint8_t FILTER = 15; // where the workcell profile puts a filter wheel

struct FilterWheelMemoryTest : PtyTest {
    FilterWheelMemoryTest() : PtyTest("workcell") {}
    void store(uint8_t space, uint16_t address, const Bytes &bytes) {
        sim.edit([&](sim::Controller &k) {
            for (size_t i = 0; i < bytes.size(); ++i)
                k.module(FILTER)->memory[sim::memoryKey(space, static_cast<uint16_t>(address + i))] =
                    bytes[i];
        });
    }
    // A read as the filter test sends it: the reply comes before the ':'.
    Bytes peek(uint8_t space, uint16_t address, uint8_t n) {
        c.send(Bytes{FILTER, 6, 4, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), space,
                     n, ':'});
        c.send(Bytes{FILTER, 196, n});
        Bytes got = c.read(n, 2000);
        c.send(Bytes{':'});
        return got;
    }
    Bytes dsp() {
        c.send(Bytes{FILTER, 154, 10, ':'});
        return c.read(10, 2000);
    }
};

TEST_F(FilterWheelMemoryTest, ReadsTheSpaceAndAddressSetUp) {
    Bytes record(32);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(0xA0 + i);
    store(8, 0xF040, record); // parameter record 2
    store(7, 0xF040, {1, 2, 3});
    EXPECT_EQ(peek(8, 0xF040, 32), record);
    EXPECT_EQ(peek(7, 0xF040, 4), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(peek(8, 0xF020, 2), (Bytes{0, 0})); // record 1 was never written
    // The stream is in step after the late terminators.
    c.send(Bytes{FILTER, '?', ':'});
    EXPECT_EQ(c.read(1, 2000), Bytes{'b'});
}

TEST_F(FilterWheelMemoryTest, ReadsWrapAtSixteenBits) {
    store(7, 0xFFFF, {0x11});
    store(7, 0x0000, {0x22});
    EXPECT_EQ(peek(7, 0xFFFF, 2), (Bytes{0x11, 0x22}));
}

TEST_F(FilterWheelMemoryTest, OneByteWritesLandInTheMemoryReadsCallFourHigher) {
    const struct { uint8_t writeSpace, readSpace; } cases[] = {{1, 5}, {2, 6}, {3, 7}};
    for (const auto &w : cases) {
        c.send(Bytes{FILTER, 6, 4, 0x23, 0x01, w.writeSpace, 0x55, ':'});
        EXPECT_EQ(peek(w.readSpace, 0x0123, 1), Bytes{0x55}) << int(w.writeSpace);
    }
    // A write set-up does not move the read window.
    store(8, 0xF000, {9});
    peek(8, 0xF000, 1);
    c.send(Bytes{FILTER, 6, 4, 0, 0, 3, 0x66, ':'});
    c.send(Bytes{FILTER, 196, 1});
    EXPECT_EQ(c.read(1, 2000), Bytes{9});
    c.send(Bytes{':'});
}

TEST_F(FilterWheelMemoryTest, DspBlockAndItsExtensionBytesAreWritten) {
    Bytes block{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    c.send(Bytes{FILTER, '7', 10});
    c.send(block);
    c.send(Bytes{':'});
    EXPECT_EQ(dsp(), block);
    c.send(Bytes{FILTER, '(', 2, 0x77, 0x88, ':'});
    EXPECT_EQ(dsp(), (Bytes{1, 2, 3, 4, 5, 6, 7, 0x77, 0x88, 10}));
    // A short extension write changes nothing.
    c.send(Bytes{FILTER, '(', 1, 0x99, ':'});
    EXPECT_EQ(dsp(), (Bytes{1, 2, 3, 4, 5, 6, 7, 0x77, 0x88, 10}));
}

TEST_F(FilterWheelMemoryTest, DampingReadIndexesAnswerTheValuesLastSavedForTheirAxis) {
    c.send(Bytes{FILTER, 5, 5, 62, 11, 22, 33, 44, ':'}); // axis 1
    c.send(Bytes{FILTER, 5, 5, 60, 1, 2, 3, 4, ':'});     // axis 0
    c.send(Bytes{FILTER, 5, 5, 63, 0, 0, 0, 0, ':'});
    c.send(Bytes{FILTER, 5, 5, 65, 0, 0, 0, 0, ':'}); // axis 2: nothing saved
    c.send(Bytes{FILTER, '?', ':'});
    ASSERT_EQ(c.read(1, 2000), Bytes{'b'});
    sim.edit([](sim::Controller &k) {
        EXPECT_EQ(k.getIndex(FILTER, 63), 0x2C21160Bu);
        EXPECT_EQ(k.getIndex(FILTER, 65), 0u);
        EXPECT_EQ(k.getIndex(FILTER, 60), 0x04030201u);
    });
    // Asking again after a new save answers the new values.
    c.send(Bytes{FILTER, 5, 5, 62, 9, 9, 9, 9, ':'});
    c.send(Bytes{FILTER, 5, 5, 63, 0, 0, 0, 0, ':'});
    c.send(Bytes{FILTER, '?', ':'});
    ASSERT_EQ(c.read(1, 2000), Bytes{'b'});
    sim.edit([](sim::Controller &k) { EXPECT_EQ(k.getIndex(FILTER, 63), 0x09090909u); });
}

} // namespace
