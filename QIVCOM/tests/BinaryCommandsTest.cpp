// Binary module commands by width against an interface below 10.0: the
// frames on the wire, the values read back sign-extended, and reads that
// get no reply.
#include "ProtocolFixture.h"

using namespace qivtest;

namespace {

class BinaryCommandsTest : public SimProtocolTest {};

TEST_F(BinaryCommandsTest, WritesSendTheLowBytesOfTheValue) {
    CQivCom &com = openOn("v7.9");
    struct Case {
        int result;
        int expected;
        Bytes frame;
    };
    const Case cases[] = {
        {com.WriteCommand(1, 'Q'), 0, Frame({1, 'Q', 0, ':'})},
        {com.WriteByte(3, 'Q', 0x1234), 0x1234, Frame({3, 'Q', 1, 0x34, ':'})},
        {com.WriteWord(1, 'S', 0x12345678), 0x12345678, Frame({1, 'S', 2, 0x78, 0x56, ':'})},
        {com.Write3Byte(1, 'A', -2), -2, Frame({1, 'A', 3, 0xFE, 0xFF, 0xFF, ':'})},
        {com.WriteDWord(1, 'T', 0x01020304), 0x01020304, Frame({1, 'T', 4, 4, 3, 2, 1, ':'})},
    };
    ASSERT_TRUE(receivedCount(sim::EntryKind::Binary, std::size(cases)));
    std::vector<Bytes> frames = received(sim::EntryKind::Binary);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].result, cases[i].expected) << i;
        EXPECT_EQ(frames[i], cases[i].frame) << i;
    }
    // The write of three bytes reached the module as a position of -2.
    EXPECT_EQ(module(1).position, -2);
}

TEST_F(BinaryCommandsTest, ReadsSignExtendByWidth) {
    CQivCom &com = openOn("v7.9");
    struct Case {
        int32_t position;
        uint8_t status;
        int byWidth[4]; // '~' as one byte, 'a' as two, three and four bytes
    };
    const Case cases[] = {
        {-1, 0x80, {-128, -1, -1, -1}},
        {0x7FFFFF, 0x7F, {127, -1, 8388607, 8388607}},
        {-8388608, 0x00, {0, 0, -8388608, -8388608}},
        {0x8000, 0x01, {1, -32768, 32768, 32768}},
        {0x7FFF, 0xFF, {-1, 32767, 32767, 32767}},
    };
    for (const Case &c : cases) {
        sim_->edit([&](sim::Controller &s) {
            s.module(1)->position = c.position;
            s.module(1)->moduleStatus = c.status;
        });
        EXPECT_EQ(com.ReadByte(1, '~'), c.byWidth[0]) << c.position;
        EXPECT_EQ(com.ReadWord(1, 'a'), c.byWidth[1]) << c.position;
        EXPECT_EQ(com.Read3Byte(1, 'a'), c.byWidth[2]) << c.position;
        EXPECT_EQ(com.ReadDWord(1, 'a'), c.byWidth[3]) << c.position;
    }
    std::vector<Bytes> frames = received(sim::EntryKind::Binary);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], Frame({1, '~', 1}));
    EXPECT_EQ(frames[3], Frame({1, 'a', 4}));
}

TEST_F(BinaryCommandsTest, FullThirtyTwoBitValue) {
    CQivCom &com = openOn("v7.9");
    sim_->edit([](sim::Controller &s) { s.module(1)->position = static_cast<int32_t>(0x80000001); });
    EXPECT_EQ(com.ReadDWord(1, 'a'), static_cast<int32_t>(0x80000001));
}

// A read that gets no reply must not hand back its own request bytes.
TEST_F(BinaryCommandsTest, ReadWithoutReplyGivesZero) {
    CQivCom &com = openOn("v7.9", 100);
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1));
    EXPECT_EQ(com.ReadByte(1, '~'), 0);
    EXPECT_EQ(com.Read3Byte(1, 'a'), 0);
    EXPECT_EQ(com.ReadDWord(1, 'a'), 0);
    EXPECT_TRUE(terminal().logged("Error: Timeout error on Read() functions. Wanted3/Got0.\r\n"));
    // A reply that comes short stays in the ring for the next read.
    sim_->clearFaults();
    com.m_Settings.RxTimeOut = 1000;
    sim::Fault shortReply = sim::Fault::onModule(sim::FaultKind::Short, 1, 'a');
    shortReply.bytes = 2;
    shortReply.times = 1;
    sim_->addFault(shortReply);
    sim_->edit([](sim::Controller &s) { s.module(1)->position = 0x030201; });
    EXPECT_EQ(com.Read3Byte(1, 'a'), 0);
    EXPECT_TRUE(terminal().logged("Wanted3/Got2.\r\n"));
    EXPECT_EQ(com.RxWaiting(), 2u);
}

TEST_F(BinaryCommandsTest, NothingIsSentWithoutALink) {
    CQivCom &com = makeCom();
    EXPECT_EQ(com.WriteCommand(1, 'Q'), 0);
    EXPECT_EQ(com.WriteByte(1, 'Q', 5), 0);
    EXPECT_EQ(com.WriteDWord(1, 'Q', 5), 0);
    EXPECT_EQ(com.ReadByte(1, '~'), 0);
    EXPECT_EQ(com.ReadDWord(1, 'a'), 0);
    EXPECT_FALSE(terminal().logged("Write failed"));
}

} // namespace
