// Framed packets: parameters, wrapped text, 1-Wire transfers and reports.
#include "pty_fixture.h"
#include "sim/packets.h"
#include "sim/simulator.h"
#include "sys/sys.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

Bytes packet(uint8_t device, uint8_t command, uint16_t index, uint32_t value) {
    return sim::encode(sim::valuePacket(device, command, index, value));
}

// A value packet has 13 bytes: '#', device, command, one more byte, index and length 4 as
// little-endian 16-bit words, four value bytes, CR; other sizes give 0xDEADBEEF instead of a
// decode.
uint32_t valueOf(const Bytes &p) {
    return p.size() == 13 ? sim::decode(p)->value() : 0xDEADBEEF;
}

struct FramedTest : PtyTest {
    FramedTest() : PtyTest("demo") {}
    // A reply sets the command's high bit, so the 'T' query (0x54) comes back as 0xD4, and it must
    // echo the index asked for.
    uint32_t get(uint8_t device, uint16_t index) {
        c.send(packet(device, 'T', index, 0));
        Bytes p = c.packet();
        EXPECT_EQ(p.size(), 13u);
        EXPECT_EQ(p[2], 0xD4);
        EXPECT_EQ(p[4] | p[5] << 8, index);
        return valueOf(p);
    }
};

TEST_F(FramedTest, WrappedVersionQueryIsAnsweredWithTheSameIndex) {
    // Device 0x20 (32), command 9, index 5, length 4, then "VER\r" and the closing CR.
    c.send(Bytes{0x23, 0x20, 0x09, 0x00, 0x05, 0x00, 0x04, 0x00, 0x56, 0x45, 0x52, 0x0D, 0x0D});
    std::string reply = "OXU Interface V11.50\n:A\n";
    // The 24-byte reply comes back under command 0x89, that is 9 with the high bit, with the same
    // index 5 and its length in the length word.
    Bytes expected{0x23, 0x20, 0x89, 0x00, 0x05, 0x00, static_cast<uint8_t>(reply.size()), 0x00};
    expected.insert(expected.end(), reply.begin(), reply.end());
    expected.push_back(0x0D);
    EXPECT_EQ(c.packet(), expected);
}

TEST_F(FramedTest, ParametersOfTheInterfaceAndModules) {
    EXPECT_EQ(c.send(packet(32, 'T', 3, 0)), true);
    EXPECT_EQ(c.packet(), (Bytes{0x23, 0x20, 0xD4, 0, 3, 0, 4, 0, 115, 0, 0, 0, 0x0D}));
    EXPECT_EQ(get(32, 255), 0u);         // not in boot code
    EXPECT_EQ(get(32, 64), 0x0FFFFFFFu); // modules 1..27 and the interface (bit 0)
    EXPECT_EQ(get(3, 3), 12u);
    // The type code sits in bits 8..15: after the edit to 30 the value reads 30 << 8 = 7680.
    EXPECT_EQ(get(18, 4) >> 8 & 0xFF, 18u); // nosepiece type code
    sim.edit([](sim::Controller &k) { k.module(18)->typeCode = 30; });
    EXPECT_EQ(get(18, 4), 30u << 8);
    // The value travels as a 32-bit two's-complement word, so -1234 reads back once cast to
    // int32_t.
    c.send(packet(4, 'S', 7, static_cast<uint32_t>(-1234)));
    EXPECT_EQ(static_cast<int32_t>(get(4, 7)), -1234);
    c.send(packet(4, 'S', 210, 14280));
    EXPECT_EQ(get(4, 210), 14280u);
    // No answer for a device that is not there.
    c.send(packet(30, 'T', 3, 0));
    EXPECT_TRUE(c.drain(50).empty());
}

TEST_F(FramedTest, OneWireTransfersFourBytesAtAnOffset) {
    c.send(packet(3, 'S', 21, 2)); // select bank 2
    // Writes 0x44332211 little-endian at offset 8 of bank 2, so bytes 11 22 33 44 sit at 8..11 and
    // oneWire[2][9] holds 0x22.
    c.send(packet(3, '3', 8, 0x44332211));
    c.send(packet(3, '5', 8, 2));
    EXPECT_EQ(c.packet(), (Bytes{'#', 3, 0xB5, 0, 8, 0, 4, 0, 0x11, 0x22, 0x33, 0x44, '\r'}));
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(3)->oneWire[2][9]; }), 0x22);
}

TEST_F(FramedTest, ReportsStreamWhileAnAxisMovesOnlyWhenSwitchedOn) {
    sim.edit([](sim::Controller &k) { k.module(2)->speed = 1000; });
    c.send(packet(2, 'A', 0, 400)); // reports are off: the move is silent
    sys::Deadline deadline(10000);
    // Polls interface index 63, the busy mask, until the axis stops, bounded by the 10 s deadline.
    while (!deadline.expired() && get(32, 63) != 0) {
    }
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(2)->position; }), 400);

    c.send("REPORT BINARY\r");
    Bytes ok = c.packet();
    EXPECT_EQ(ok, (Bytes{'#', 32, 0x89, 0, 0, 0, 3, 0, ':', 'A', '\n', '\r'}));
    c.send(packet(2, 'A', 0, 0));
    int reports = 0;
    int32_t last = -1;
    // Reads reports for device 2, command 20, until one carries position 0; the asserts end the
    // loop on any other packet.
    for (;;) {
        Bytes p = c.packet();
        ASSERT_EQ(p.size(), 13u);
        ASSERT_EQ(p[1], 2);
        ASSERT_EQ(p[2], 20);
        ++reports;
        last = static_cast<int32_t>(valueOf(p));
        if (last == 0)
            break;
    }
    EXPECT_GE(reports, 2);
    EXPECT_EQ(get(32, 63), 0u); // nothing busy any more

    // Unasked reports of any number, and binary replies wrapped from device 32.
    sim.sendReport(5, 15, 1, 0x80);
    EXPECT_EQ(c.packet(), packet(5, 15, 1, 0x80));
    c.send(Bytes{1, '?', ':'});
    EXPECT_EQ(c.packet(), (Bytes{'#', 32, 0x89, 0, 0, 0, 1, 0, 'b', '\r'}));

    c.send("REPORT OFF\r");
    EXPECT_EQ(c.reply(), ":A\n"); // plain again
    sim.sendReport(5, 25, 0, 1);
    EXPECT_TRUE(c.drain(50).empty());
}

TEST(FramedVersionTest, InterfacesBelowTenTakeNoPackets) {
    sim::Simulator sim{"v8.4"};
    Client c;
    ASSERT_TRUE(c.openPty(sim.servePty()));
    // The v8.4 profile gives no answer to this packet, so the next reply is REPORT BINARY's
    // refusal; after setVersion(10.0) index 3 reads 100, where V11.50 reads 115.
    c.send(packet(32, 'T', 3, 0));
    c.send("REPORT BINARY\r");
    EXPECT_EQ(c.reply(), ":N -1\n");
    sim.setVersion(10.0);
    c.send(packet(32, 'T', 3, 0));
    EXPECT_EQ(valueOf(c.packet()), 100u);
}

TEST_F(FramedTest, APacketWithoutItsClosingCrIsDropped) {
    // Replacing the last byte leaves the frame unclosed: no reply comes, and the next query is
    // still answered, so the stream stays in step.
    Bytes broken = packet(32, 'T', 3, 0);
    broken.back() = 'X';
    c.send(broken);
    EXPECT_TRUE(c.drain(50).empty());
    EXPECT_EQ(get(32, 3), 115u);
}

TEST(FramedBootTest, BootCodeShowsInVersionAndIndex255) {
    sim::Simulator sim{"boot"};
    Client c;
    ASSERT_TRUE(c.openPty(sim.servePty(), 57600)); // the boot code's own line rate
    c.send("VER\r");
    EXPECT_EQ(c.reply(), "OXU Interface V11.50 BOOT\n:A\n");
    c.send(packet(32, 'T', 255, 0));
    // Index 255 reads 1 in boot code, where the demo profile reads 0.
    EXPECT_EQ(valueOf(c.packet()), 1u);
}

} // namespace
