// The receive ring over a pseudo-terminal: pulls, line and byte reads,
// packet search and removal, the listing and the ring's limits.
#include "Fixture.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace qivtest;

namespace {

class RxRingTest : public LibraryTest {
protected:
    // The settings are stored before makeCom because the settings load when the object is made, as
    // SettingsTest shows. With AutoDetect off, Open uses the stored serial type as it stands.
    CQivCom &openSerial(uint32_t rxSize = 4096, uint32_t rxTimeOut = 200) {
        store("Type", 1);
        store("AutoDetect", 0);
        store("RxTimeOut", rxTimeOut);
        store("RxSize", rxSize);
        CQivCom &com = makeCom();
        EXPECT_EQ(com.Open(), 1);
        return com;
    }
    // Lets the library pull until `count` bytes wait in the ring.
    void pullUntil(CQivCom &com, uint32_t count) {
        sys::Deadline deadline(2000);
        while (com.RxBufferUpdate() < count && !deadline.expired())
            sys::waitReadable(com.m_Serial.fd(), 10);
        ASSERT_GE(com.RxWaiting(), count);
    }
    std::string take(CQivCom &com, uint32_t n) {
        // One extra byte, because a Read with true writes a terminator after the n bytes
        // (ReadOfNothingWritesTheTerminator shows it).
        std::string out(n + 1, '\0');
        EXPECT_EQ(com.Read(out.data(), n, true), static_cast<int>(n));
        out.resize(n);
        return out;
    }
    PtyPeer peer_;
};

TEST_F(RxRingTest, SmallRingHoldsFifteenBytesAndLeavesTheRestInThePort) {
    // A stored RxSize of 8 is raised to 16, both in the ring and in the settings record. The ring
    // then holds at most 15 of its 16 bytes.
    CQivCom &com = openSerial(8);
    EXPECT_EQ(com.m_RxSize, 16u);
    EXPECT_EQ(com.m_Settings.RxSize, 16u);
    peer_.send("0123456789abcdefghij");
    pullUntil(com, 15);
    EXPECT_EQ(com.RxBufferUpdate(), 15u);
    EXPECT_EQ(take(com, 15), "0123456789abcde");
    // The rest waited in the port and wraps around the ring.
    EXPECT_EQ(take(com, 5), "fghij");
    EXPECT_EQ(com.RxWaiting(), 0u);
}

TEST_F(RxRingTest, LinePositionAndByteCount) {
    CQivCom &com = openSerial();
    peer_.send("ab\ncd");
    pullUntil(com, 5);
    EXPECT_EQ(com.GetRxLen(0), 5);
    // With a character, GetRxLen gives the length up to and including it ('\n' at index 2 gives
    // 3), or 0 when the character is absent. With 0 it gives all waiting bytes.
    EXPECT_EQ(com.GetRxLen('\n'), 3);
    EXPECT_EQ(com.GetRxLen('z'), 0);
    EXPECT_EQ(com.Wait4LF(100), 3);
    // With no time to wait, Wait4LF answers 0 here.
    EXPECT_EQ(com.Wait4LF(0), 0);
}

TEST_F(RxRingTest, ShortReadTimesOutAndKeepsTheBytes) {
    CQivCom &com = openSerial();
    peer_.send("abc");
    pullUntil(com, 3);
    char buffer[8];
    // Only 3 of the 5 wanted bytes arrive within the 200 ms RxTimeOut, so Read answers -8. The
    // three bytes stay in the ring.
    EXPECT_EQ(com.Read(buffer, 5, false), -8);
    EXPECT_TRUE(terminal().logged("Error: Timeout error on Read() functions. Wanted5/Got3.\r\n"));
    EXPECT_EQ(com.RxWaiting(), 3u);
    EXPECT_EQ(take(com, 3), "abc");
}

TEST_F(RxRingTest, ReadOfNothingWritesTheTerminator) {
    CQivCom &com = openSerial();
    char buffer[2] = {'x', 'x'};
    EXPECT_EQ(com.Read(buffer, 0, true), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(RxRingTest, ReadWaitsForBytesThatArriveLate) {
    CQivCom &com = openSerial();
    // Raises the read time-out that take's Read uses. The late thread has sent its bytes by the
    // time join returns.
    com.m_Settings.RxTimeOut = 2000;
    std::thread late([&] {
        sys::Sleep(50);
        peer_.send("late\n");
    });
    EXPECT_EQ(com.Wait4LF(2000), 5);
    late.join();
    EXPECT_EQ(take(com, 5), "late\n");
}

TEST_F(RxRingTest, ReportBehindUnreadBytesIsCutOutInOrder) {
    // A 32-byte ring stays 32, being at least 16 bytes.
    CQivCom &com = openSerial(32);
    // Fill and empty part of the ring so that the packet wraps around its end.
    peer_.send(std::string(20, '.'));
    pullUntil(com, 20);
    take(com, 20);
    std::string report = Packet(2, 20, 0, Value32(-500));
    peer_.send("xy" + report + "z");
    pullUntil(com, 16);
    CanPacket record{};
    record.DevNum = 2;
    record.CmdNum = 20;
    uint32_t position = 0;
    // With remove set, the matching packet is cut out, its data is decoded into record and its
    // place is written to position. "xyz" is left joined in order.
    ASSERT_EQ(com.RxBufferSearch(record, 0, &position, true), 0);
    EXPECT_EQ(record.DataValue(), -500);
    EXPECT_EQ(record.Length, 4);
    EXPECT_EQ(take(com, 3), "xyz");
    // A removed packet is not found again.
    EXPECT_EQ(com.RxBufferSearch(record, 0, nullptr, true), -8);
}

TEST_F(RxRingTest, SearchMatchesOnlyCompletePacketsOfTheAskedIndex) {
    // A time-out long enough that a search which waited for it, where it
    // should not wait at all, is told from one that a loaded machine slowed.
    CQivCom &com = openSerial(4096, 5000);
    std::string broken = Packet(32, 0xD4, 3, Value32(7));
    // Changing the last byte makes the first packet unusable, although its device, command and
    // index match.
    broken.back() = 'X';
    peer_.send(broken + Packet(32, 0xD4, 4, Value32(8)) + Packet(32, 0xD4, 3, Value32(9)));
    pullUntil(com, 39);
    CanPacket record{};
    record.DevNum = 32;
    record.CmdNum = 0xD4;
    record.Index = 3;
    ASSERT_EQ(com.RxBufferSearch(record, 0, nullptr, false), 0);
    EXPECT_EQ(record.DataValue(), 9);
    // With index 0 the broken packet is passed over, and the first complete match in ring order
    // (data 8) wins.
    record.Index = 0; // any index: the first complete one in ring order
    ASSERT_EQ(com.RxBufferSearch(record, 0, nullptr, false), 0);
    EXPECT_EQ(record.DataValue(), 8);
    record.Index = 5;
    auto start = std::chrono::steady_clock::now();
    // A search given 0 as its wait answers -8 at once instead of after the 5000 ms RxTimeOut. The
    // 2500 ms bound tells these apart, and nothing is removed without the remove flag.
    EXPECT_EQ(com.RxBufferSearch(record, 0, nullptr, false), -8);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(com.RxWaiting(), 39u);
}

TEST_F(RxRingTest, WrappedTextRequestsAreNeverRemovedBySearch) {
    CQivCom &com = openSerial();
    peer_.send(Packet(32, 9, 0, "VER\r"));
    pullUntil(com, 13);
    CanPacket record{};
    record.DevNum = 32;
    record.CmdNum = 9;
    // The command 9 packet is found (0), but removal is refused with a logged -22 and all 13 bytes
    // stay.
    EXPECT_EQ(com.RxBufferSearch(record, 0, nullptr, true), 0);
    EXPECT_TRUE(terminal().logged("Error(-22): RxBufferSearch() Remove message mode not allowed.\r\n"));
    EXPECT_EQ(com.RxWaiting(), 13u);
}

TEST_F(RxRingTest, RemoveRefusesWhatIsNotAWholePacket) {
    CQivCom &com = openSerial();
    std::string packet = Packet(1, 20, 0, Value32(1));
    peer_.send("a" + packet.substr(0, 10));
    pullUntil(com, 11);
    // At tail sits the lone "a", which is no packet (-17). One byte on sits a packet cut off after
    // 10 bytes (-18, logged). Neither case removes anything.
    EXPECT_EQ(com.RxBufferRemove(com.m_RxTail), -17);
    EXPECT_EQ(com.RxBufferRemove(com.m_RxTail + 1), -18);
    EXPECT_TRUE(terminal().logged("Error: RxBufferRemove() failed due to invalid length.\r\n"));
    EXPECT_EQ(com.RxWaiting(), 11u);
}

TEST_F(RxRingTest, WrappedRepliesAreReadAsText) {
    CQivCom &com = openSerial();
    com.m_WrapperMode = 1;
    peer_.send("noise" + Packet(32, 0x89, 0, ":A 10.2\n") + "tail");
    // In framed mode a line wait counts only the text inside the 0x89 reply packet (":A 10.2\n" is
    // 8 bytes), not the noise around it.
    EXPECT_EQ(com.Wait4LF(1000), 8);
    EXPECT_EQ(com.GetRxLen(0), 8);
    char buffer[16];
    // Reading the text removes the whole reply packet from the ring.
    EXPECT_EQ(com.Read(buffer, 8, true), 8);
    EXPECT_STREQ(buffer, ":A 10.2\n");
    // The reply packet went; the bytes around it stay in order.
    com.m_WrapperMode = 0;
    EXPECT_EQ(take(com, 9), "noisetail");
}

TEST_F(RxRingTest, ShortWrappedReplyIsZeroPaddedInItsRecord) {
    CQivCom &com = openSerial();
    peer_.send(Packet(32, 0x89, 0, ":A") + "Zxyz");
    pullUntil(com, 15);
    CanPacket record{};
    record.DevNum = 32;
    record.CmdNum = 0x89;
    uint32_t position = 0;
    // The packet is 11 bytes (15 waiting minus the 4 of "Zxyz"). Its record gets length 2 and no
    // byte of "Zxyz".
    ASSERT_EQ(com.RxBufferSearch(record, 0, &position, false), 0);
    EXPECT_EQ(record.Length, 2);
    const uint8_t expected[] = {':', 'A', '\r', 0, 0};
    EXPECT_EQ(0, memcmp(record.Data, expected, sizeof expected));
}

TEST_F(RxRingTest, FramedModeIsNotTurnedOnWithoutALink) {
    store("Type", 1);
    CQivCom &com = makeCom();
    // An interface version is present but no link is open, so SetupWrapperMode answers -10 and
    // framed mode stays off.
    com.m_InterfaceVersion = 11.5; // kept from an earlier link
    EXPECT_EQ(com.SetupWrapperMode(1), -10);
    EXPECT_EQ(com.m_WrapperMode, 0u);
}

TEST_F(RxRingTest, FramedReadOfNothingWaitsAndLeavesTheRing) {
    CQivCom &com = openSerial();
    com.m_WrapperMode = 1;
    peer_.send("abc");
    pullUntil(com, 3);
    char buffer[1];
    // A framed Read of zero bytes answers 0 and consumes nothing.
    EXPECT_EQ(com.Read(buffer, 0, false), 0);
    EXPECT_EQ(com.RxWaiting(), 3u);
}

TEST_F(RxRingTest, ListingShowsEveryWaitingByte) {
    CQivCom &com = openSerial();
    peer_.send("AB\n");
    pullUntil(com, 3);
    EXPECT_EQ(com.RxBufferMetrics(), 0);
    // The listing prints size, tail, head and count first. The dump then shows every waiting byte
    // in decimal, each followed by a space.
    EXPECT_TRUE(terminal().logged("Rx Size: 4096\r\nRx Tail: 0\r\nRx Head: 3\r\nRx Data: 3\r\n"));
    EXPECT_EQ(terminal().lines.back().text, "Rx Buffer Data Dump:\r\n65 66 10 \r\n");
    EXPECT_EQ(terminal().lines.back().colour, LogColour::Grey);
}

TEST_F(RxRingTest, LongListingIsSplitNotCut) {
    CQivCom &com = openSerial(8192);
    // The ring is 8192 so that all 3000 bytes fit. Each 'x' dumps as "120 ", so exactly 3000 of
    // those must appear across the lines after the first.
    std::string bytes(3000, 'x');
    peer_.send(bytes);
    pullUntil(com, 3000);
    EXPECT_EQ(com.RxBufferMetrics(), 0);
    std::string dump;
    for (size_t i = 1; i < terminal().lines.size(); ++i)
        dump += terminal().lines[i].text;
    size_t count = 0;
    for (size_t at = dump.find("120 "); at != std::string::npos; at = dump.find("120 ", at + 4))
        ++count;
    EXPECT_EQ(count, 3000u);
    for (size_t i = 1; i < terminal().lines.size(); ++i)
        EXPECT_LT(terminal().lines[i].text.size(), SCRATCH_SIZE);
}

TEST_F(RxRingTest, RingWithoutStorageTimesOutAtOnce) {
    // Waits that would last seconds, so that "at once" is told from them
    // however loaded the machine.
    CQivCom &com = openSerial(4096, 5000);
    // A ring with no storage: Read and the search answer -8 and GetRxLen answers 0. All of them
    // return well inside the 5000 ms time-outs.
    com.m_RxSize = 0;
    peer_.send("abc\n");
    char buffer[4];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(com.Read(buffer, 2, false), -8);
    EXPECT_EQ(com.GetRxLen(0), 0);
    CanPacket record{};
    EXPECT_EQ(com.RxBufferSearch(record, 5000, nullptr, true), -8);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST_F(RxRingTest, WaitAcrossTheTickWrapLastsItsFullTime) {
    CQivCom &com = openSerial();
    // The tick starts 20 below the wrap and keeps running. The 150 ms wait must not end early when
    // the tick count wraps, and 10 ms of slack is allowed.
    sys::test::setTick(0xFFFFFFFFu - 20);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(com.Wait4LF(150), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
}

// A port that hung up (the far end gone) fails its read or the count that an
// empty read asks for: the pull closes the link with one box, so that the
// next open starts afresh.
TEST_F(RxRingTest, PullFromAHungUpPortClosesTheLinkWithOneBox) {
    CQivCom &com = openSerial();
    peer_.send("ab");
    pullUntil(com, 2);
    EXPECT_EQ(take(com, 2), "ab");
    peer_.hangUp();
    // After the hang-up the pull gets nothing, closes the link and shows one box.
    EXPECT_EQ(com.RxBufferUpdate(), 0u);
    EXPECT_FALSE(com.IsOpen());
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].caption, "Closing Device! Failed to read Device");
    // The link is already closed, so a second pull shows no further box.
    com.RxBufferUpdate();
    EXPECT_EQ(host().boxes.size(), 1u);
}

TEST_F(RxRingTest, PullDuringPullIsRefused) {
    CQivCom &com = openSerial();
    peer_.send("a");
    // Marks a pull as already running. RxBufferUpdate then refuses with a terminal line, PollRx
    // skips without one, and clearing the flag lets pulls work again.
    com.m_RxInUse = 1;
    EXPECT_EQ(com.RxBufferUpdate(), 0u);
    EXPECT_EQ(terminal().lines.back().text, "RxBufferUpdate(InUse!)");
    com.PollRx(); // the timer skips silently
    EXPECT_EQ(terminal().lines.back().text, "RxBufferUpdate(InUse!)");
    com.m_RxInUse = 0;
    pullUntil(com, 1);
}

} // namespace
