// Each injected fault, through a real transport.
#include "pty_fixture.h"
#include "sim/packets.h"
#include "sim/simulator.h"
#include "sys/sys.h"

#include <gtest/gtest.h>

using namespace simtest;
using sim::Fault;
using sim::FaultKind;

namespace {

// The demo profile's plain answer to VER; the fault cases below are built from it and compared
// with it byte for byte.
const std::string VERSION_REPLY = "OXU Interface V11.50\n:A\n";

Fault onLine(FaultKind kind, const std::string &line) {
    return Fault::onLine(kind, line);
}
Fault onModule(FaultKind kind, int module, int command = -1) {
    return Fault::onModule(kind, module, command);
}

struct FaultTest : PtyTest {
    FaultTest() : PtyTest("demo") {}
};

TEST_F(FaultTest, ReplyContentFaults) {
    // The expected garble is every reply byte XORed with 0xA5, so ':' (0x3A) comes back as 0x9F.
    Bytes garbled = bytes(VERSION_REPLY);
    for (uint8_t &b : garbled)
        b ^= 0xA5;
    Bytes long2 = bytes(VERSION_REPLY);
    long2.insert(long2.end(), {0xEE, 0xEE});
    struct Case {
        const char *name;
        Fault fault;
        Bytes reply;
    };
    // Matched on "ver" while the client sends "VER", so the line match ignores case; the code -5
    // shows up in the refusal ":N -5\n".
    Fault refuse = onLine(FaultKind::Refuse, "ver");
    refuse.code = -5;
    // For Short, bytes = 5 cuts the reply to its first five bytes, "OXU I"; for Long it counts the
    // 0xEE bytes appended.
    Fault shortReply = onLine(FaultKind::Short, "VER");
    shortReply.bytes = 5;
    Fault longReply = onLine(FaultKind::Long, "VER");
    longReply.bytes = 2;
    const Case cases[] = {
        {"refuse", refuse, bytes(":N -5\n")},
        {"short", shortReply, bytes("OXU I")},
        {"long", longReply, long2},
        {"garble", onLine(FaultKind::Garble, "VER"), garbled},
    };
    // clearFaults leaves only the current case active, and the short drain checks that nothing
    // followed the expected length, which read(n) alone would not notice.
    for (const Case &k : cases) {
        sim.clearFaults();
        sim.addFault(k.fault);
        c.send("VER\r");
        EXPECT_EQ(c.read(k.reply.size()), k.reply) << k.name;
        EXPECT_TRUE(c.drain(30).empty()) << k.name;
    }
}

TEST_F(FaultTest, SilenceForAGivenNumberOfTimes) {
    Fault f = onLine(FaultKind::Silence, "VER");
    // times = 2 swallows the first two VER lines only; the third is answered in full.
    f.times = 2;
    sim.addFault(f);
    c.send("VER\rVER\r");
    EXPECT_TRUE(c.drain(50).empty());
    c.send("VER\r");
    EXPECT_EQ(c.reply(), VERSION_REPLY);
    EXPECT_TRUE(sim.waitFor([](const auto &t) { return t.size() >= 3; }, 10000));
}

// Told by the time it took, which a loaded machine only makes longer.
TEST_F(FaultTest, LateReplyComesAfterTheGivenDelay) {
    Fault f = onModule(FaultKind::Late, 3, 'a');
    f.delayMs = 300;
    sim.addFault(f);
    // The tick is taken before the send, so the span covers the whole exchange; only its lower
    // bound is checked.
    const uint32_t asked = sys::GetTickCount();
    c.send(Bytes{3, 'a', 3, ':'});
    EXPECT_EQ(c.read(3).size(), 3u);
    EXPECT_GE(sys::ticksSince(asked), 300u);
}

TEST_F(FaultTest, SplitReplyArrivesInPieces) {
    Fault f = onLine(FaultKind::Split, "VER");
    // The first 12 bytes, "OXU Interfac", go out alone and the rest after delayMs; next() returns
    // just that first single read.
    f.bytes = 12;
    f.delayMs = 1000; // long enough that a loaded machine still reads the first piece alone
    sim.addFault(f);
    c.send("VER\r");
    Bytes first = c.next();
    EXPECT_EQ(text(first), VERSION_REPLY.substr(0, 12));
    EXPECT_EQ(text(first) + c.reply(), VERSION_REPLY);
}

TEST(FaultDropTest, DropClosesTheConnectionAlsoMidTransfer) {
    sim::Simulator sim{"demo"};
    uint16_t port = sim.serveTcp();
    // 1000 bytes of 0x5A, so a drop after 100 bytes falls in the middle of the transfer.
    sim.edit([](sim::Controller &k) { k.macros.files["BIG"] = std::vector<uint8_t>(1000, 0x5A); });
    Fault f = onLine(FaultKind::Drop, "RETRIEVE");
    f.bytes = 100;
    sim.addFault(f);
    Client c;
    ASSERT_TRUE(c.loginTcp(port));
    c.send("RETRIEVE BIG \r");
    EXPECT_TRUE(c.closedByPeer());
    // A zero timeout returns only what already arrived, which must be exactly the 100 bytes sent
    // before the drop.
    EXPECT_EQ(c.read(1000, 0), Bytes(100, 0x5A));
    EXPECT_TRUE(sim.waitFor(
        [](const auto &t) {
            return !t.empty() && t.back().kind == sim::EntryKind::Event && t.back().text == "dropped";
        },
        10000));
}

TEST_F(FaultTest, WrongEchoAndWrongIndex) {
    // NLOAD answers each loaded line with its byte count: "20 END\r" is 7 bytes and gets 7, while
    // the faulted "10 PRINT\r" gets 10.
    c.send("NLOAD HOME\r");
    sim.addFault(onLine(FaultKind::WrongEcho, "10 PRINT"));
    c.send("10 PRINT\r");
    EXPECT_EQ(c.line(), "10\n"); // nine bytes were sent
    c.send("20 END\r");
    EXPECT_EQ(c.line(), "7\n");
    c.send("MEND\r");
    EXPECT_EQ(c.line(), ":A\n");

    // WrongIndex answers with the index one higher: the wrapped VER sent with index 5 comes back
    // with 6, and the 'T' query for index 3 with 4.
    sim.addFault(onLine(FaultKind::WrongIndex, "VER"));
    c.send(sim::encode({32, 9, 5, bytes("VER\r")}));
    Bytes p = c.packet();
    ASSERT_GT(p.size(), 8u);
    EXPECT_EQ(p[4], 6);
    Fault packetIndex = onModule(FaultKind::WrongIndex, 32, 'T');
    sim.addFault(packetIndex);
    c.send(sim::encode(sim::valuePacket(32, 'T', 3, 0)));
    EXPECT_EQ(c.packet()[4], 4);
}

// The command still runs: NLOAD starts the load, whose next line is counted.
TEST_F(FaultTest, ReplaceSendsItsTextForARunCommand) {
    Fault f = onLine(FaultKind::Replace, "NLOAD");
    f.text = "?? 1\n";
    // times = 1 limits the replacement to NLOAD, so the next line gets its real count, 9 for "10
    // PRINT\r".
    f.times = 1;
    sim.addFault(f);
    c.send("NLOAD HOME\r");
    EXPECT_EQ(c.line(), "?? 1\n");
    c.send("10 PRINT\r");
    EXPECT_EQ(c.line(), "9\n");
    c.send("MEND\r");
    EXPECT_EQ(c.line(), ":A\n");
}

TEST_F(FaultTest, IdentifyNotReadyThenAbsent) {
    Fault notReady = onModule(FaultKind::NotReady, 3);
    notReady.times = 2;
    sim.addFault(notReady);
    Bytes identify{3, 'i', 6, ':'};
    // Only the first five bytes are compared; the sixth byte of each identify reply is left
    // unchecked.
    for (const char *expected : {"$     ", "$     ", "VRAK "}) {
        c.send(identify);
        EXPECT_EQ(text(c.read(6)).substr(0, 5), std::string(expected).substr(0, 5));
    }
    sim.addFault(onModule(FaultKind::Absent, 3));
    c.send(identify);
    EXPECT_EQ(text(c.read(6)), "X     ");
    // Only the identify request is hit: the busy query is still answered.
    c.send(Bytes{3, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'b'});
}

TEST_F(FaultTest, StuckBusyHoldsUntilCleared) {
    sim.addFault(onModule(FaultKind::StuckBusy, 3));
    c.send(Bytes{3, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'B'});
    c.send(sim::encode(sim::valuePacket(32, 'T', 63, 0)));
    // Interface index 63 is the busy mask: the stuck module 3 shows as bit 3, the value 8.
    EXPECT_EQ(sim::decode(c.packet())->value(), 1u << 3);
    sim.clearFaults();
    c.send(Bytes{3, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'b'});
}

TEST_F(FaultTest, AnsweringEscapesTakeFaultsAsFramesToTheInterface) {
    // A controller that has stopped answering: every exchange, escapes too.
    sim.addFault(Fault(FaultKind::Silence));
    c.send(Bytes{0xFF, 'K', 0xFF, 's'});
    EXPECT_TRUE(c.drain(50).empty());
    sim.clearFaults();
    // The escape is matched as a frame to device 0xFF with its second byte as command, so only 's'
    // is garbled: 0xA5 is what the XOR garble makes of a zero byte, while 'K' still answers '0'.
    sim.addFault(onModule(FaultKind::Garble, 0xFF, 's'));
    c.send(Bytes{0xFF, 'K'});
    EXPECT_EQ(c.read(1), Bytes{'0'});
    c.send(Bytes{0xFF, 's'});
    EXPECT_EQ(c.read(1), Bytes{0xA5});
}

} // namespace
