// Framed packets and wrapped text on the wire, over a pseudo-terminal that
// stands in for the controller.
#include "Fixture.h"

using namespace qivtest;

namespace {

class FramedTest : public LibraryTest {
protected:
    // peer_ is built before SetUp, so QIV_COM1 already names the pseudo-terminal when Open runs
    // with these stored settings.
    void SetUp() override {
        store("Type", 1);
        store("AutoDetect", 0);
        store("RxTimeOut", 150);
        makeCom();
        ASSERT_EQ(com_->Open(), 1);
        // Discards whatever Open wrote, so each test reads only its own output.
        peer_.drain();
    }
    PtyPeer peer_;
};

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    // Each int is cut to a char, so values like 0xE8 fit.
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST_F(FramedTest, PacketsOnTheWire) {
    EXPECT_EQ(com_->SendCAN(5, 'A', 0, 1000), 0);
    EXPECT_EQ(peer_.receive(13), Bytes({0x23, 0x05, 0x41, 0, 0, 0, 4, 0, 0xE8, 0x03, 0, 0, 0x0D}));
    com_->m_WrapperMode = 1;
    EXPECT_EQ(com_->WriteWrap(5, 4, "VER\r"), 0);
    // Wrapped text goes to device 0x20 with command 9, the target device 5 in the index field and
    // the text as data.
    EXPECT_EQ(peer_.receive(13), Bytes({0x23, 0x20, 0x09, 0, 0x05, 0, 4, 0, 'V', 'E', 'R', 0x0D, 0x0D}));
    // A text that already is a whole packet goes out as it is.
    std::string request = Packet(32, 'T', 3, Value32(0));
    EXPECT_EQ(com_->WriteWrap(0, static_cast<int>(request.size()), request.data()), 0);
    EXPECT_EQ(peer_.receive(13), request);
}

TEST_F(FramedTest, WrappedTextLimit) {
    com_->m_WrapperMode = 1;
    std::string longest(MAX_WRAPPED_TEXT, 'a');
    EXPECT_EQ(com_->WriteWrap(0, MAX_WRAPPED_TEXT, longest.data()), 0);
    EXPECT_EQ(peer_.receive(4096), Packet(32, 9, 0, longest));
    std::string tooLong(MAX_WRAPPED_TEXT + 1, 'a');
    // One byte over the limit, or a negative length, returns -6 and nothing reaches the wire, as
    // the drain below shows.
    EXPECT_EQ(com_->WriteWrap(0, MAX_WRAPPED_TEXT + 1, tooLong.data()), -6);
    EXPECT_EQ(com_->WriteWrap(0, -1, tooLong.data()), -6);
    EXPECT_TRUE(terminal().logged("Error(-6): WriteWrap() Unavailable resources.\r\n"));
    EXPECT_EQ(peer_.drain(), "");
}

TEST_F(FramedTest, PlainWriteWhenWrapperModeIsOff) {
    EXPECT_EQ(com_->WriteWrap(3, 4, "VER\r"), 4);
    EXPECT_EQ(peer_.receive(4), "VER\r");
}

TEST_F(FramedTest, ParameterReadChecksTheIndex) {
    int32_t value = 0;
    // The reply is queued before the call; the mismatching index still fills value but returns -7.
    peer_.send(Packet(32, 0xD4, 4, Value32(77)));
    EXPECT_EQ(com_->GetIndexData(32, 3, value), -7);
    EXPECT_EQ(value, 77);
    EXPECT_TRUE(terminal().logged("Error(-7): GetIndexData()Failed. Non-index match. Format error.\r\n"));
    // The request was sent even though the answer was rejected.
    EXPECT_EQ(peer_.receive(13), Packet(32, 'T', 3, Value32(0)));

    peer_.send(Packet(32, 0xD4, 3, Value32(102)));
    EXPECT_EQ(com_->GetIndexData(32, 3, value), 0);
    EXPECT_EQ(value, 102);
}

TEST_F(FramedTest, ParameterReadTimesOut) {
    int32_t value = 5;
    // With no reply the call returns -8 after the timeout and leaves value untouched.
    EXPECT_EQ(com_->GetIndexData(32, 3, value), -8);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(terminal().logged("Error(-8): Wait4CAN()  Timeout error.\r\n"));
    EXPECT_TRUE(terminal().logged("Error(-8): GetIndexData() Timeout error.\r\n"));
}

TEST_F(FramedTest, PacketWaitTakesTheEarlierAnswerAndNeverText) {
    peer_.send(Packet(7, 0xD4, 1, Value32(10)) + Packet(7, 0xD4, 2, Value32(20)));
    uint32_t index = 0;
    int32_t data = 0;
    EXPECT_EQ(com_->Wait4CAN(7, 0xD4, index, data), 0);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(data, 10);
    // A wait for another command returns -22 without consuming the queued index 2 packet, which
    // the next wait still finds.
    EXPECT_EQ(com_->Wait4CAN(7, 9, index, data), -22);
    EXPECT_EQ(com_->Wait4CAN(7, 0xD4, index, data), 0);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(com_->RxWaiting(), 0u);
}

// The reply ":A\n" makes a 12-byte packet, shorter than the 13-byte record:
// it is found although nothing follows it in the ring.
TEST_F(FramedTest, WrappedReadByIndex) {
    char buffer[8] = {};
    // Outside wrapper mode both calls return -21.
    EXPECT_EQ(com_->ReadK7(5, 3, 1, buffer), -21);
    EXPECT_EQ(com_->Wait4K7(5), -21);
    EXPECT_TRUE(terminal().logged("Error(-21): WriteWrap() Function not supported on non wrapper mode.\r\n"));
    com_->m_WrapperMode = 1;
    peer_.send(Packet(32, 0x89, 4, "other") + Packet(32, 0x89, 5, ":A\n"));
    EXPECT_EQ(com_->Wait4K7(5), 3);
    // Asking for four bytes of a three-byte reply times out with -8.
    EXPECT_EQ(com_->ReadK7(5, 4, 1, buffer), -8);
    EXPECT_TRUE(terminal().logged("Error: Timeout error on Read() functions. Wanted4/Got3.\r\n"));
    EXPECT_EQ(com_->ReadK7(5, 3, 1, buffer), 0);
    // The buffer was zero-filled, so the three bytes read form a terminated string.
    EXPECT_STREQ(buffer, ":A\n");
    EXPECT_EQ(com_->Wait4K7(5), 0);
    EXPECT_EQ(com_->Wait4K7(0), 5);
}

TEST_F(FramedTest, ModeSwitch) {
    com_->m_InterfaceVersion = 9.9;
    // Version 9.9 is refused with -19 and nothing is written; 10.0 is accepted.
    EXPECT_EQ(com_->SetupWrapperMode(1), -19);
    EXPECT_EQ(peer_.drain(), "");
    com_->m_InterfaceVersion = 10.0;
    EXPECT_EQ(com_->SetupWrapperMode(1), 0);
    EXPECT_EQ(com_->m_WrapperMode, 1u);
    EXPECT_EQ(peer_.receive(14), "REPORT BINARY\r");
    EXPECT_EQ(com_->SetupWrapperMode(0), 0);
    EXPECT_EQ(com_->m_WrapperMode, 0u);
    EXPECT_EQ(peer_.receive(11), "REPORT OFF\r");
    EXPECT_TRUE(terminal().logged("Wrapper Mode enabled.\r\n"));
    EXPECT_TRUE(terminal().logged("Wrapper Mode disabled.\r\n"));
}

TEST_F(FramedTest, PacketTraceFollowsTheCanDisplayBit) {
    com_->SendCAN(1, 'B', 0, 0);
    EXPECT_TRUE(terminal().logged("[CAN] DevNum=1 CmdNum=66 Index=0 Length=4 Data=0\r\n"));
    terminal().lines.clear();
    terminal().mode = DisplayMode::Dec;
    EXPECT_EQ(com_->SendCAN(1, 'B', 0, 0), 0);
    EXPECT_FALSE(terminal().logged("[CAN]"));
    // Both packets went out whatever the display mode: 2 × 13 = 26 bytes.
    EXPECT_EQ(peer_.receive(26).size(), 26u);
}

TEST_F(FramedTest, ClosedLinkRefusesPackets) {
    com_->Close();
    int32_t value = 0;
    // After Close, each call returns -10.
    EXPECT_EQ(com_->SendCAN(1, 'B', 0, 0), -10);
    EXPECT_EQ(com_->GetIndexData(1, 3, value), -10);
    EXPECT_EQ(com_->WriteWrap(0, 4, "VER\r"), -10);
}

} // namespace
