/*
 * Tests the TCP client functions against a loopback Listener whose accepted socket the test reads
 * and writes with plain recv and send. The TcpClient fixture connects without a callback, then
 * accepts the server end, so each test starts with a live handle_ and peer_. TearDown disconnects
 * and closes both. TcpClientEvents connects instead with Record and seen_, so events reach the
 * test only while ui::test::pumpUntil runs the event loop. The free tests cover connect failures,
 * the error texts and exiting with a connection open.
 */
#include "panel/tcp_client.h"

#include "../../net/tests/listener.h"
#include "testing/ui/test_driver.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A connection to a loopback server whose accepted end the test drives.
class TcpClient : public ::testing::Test {
protected:
    void SetUp() override {
        // The two null arguments give this connection no callback, so the tests here see results
        // only through return codes.
        ASSERT_EQ(TcpClientConnect(&handle_, listener_.port(), "127.0.0.1", nullptr, nullptr, 1000), 0);
        EXPECT_NE(handle_, 0u);
        // Connect has returned, so the handshake is complete and the connection waits in the
        // listener's queue for this accept.
        peer_ = listener_.accept();
        ASSERT_GE(peer_, 0);
    }
    void TearDown() override {
        // Tests that already disconnected make this return TCP_CLIENT_ERR_INVALID_HANDLE, which is
        // ignored here.
        TcpClientDisconnect(handle_);
        closePeer();
    }
    void closePeer() {
        // The guard and the reset to -1 let a test close the peer itself before TearDown closes it
        // again.
        if (peer_ >= 0)
            ::close(peer_);
        peer_ = -1;
    }
    std::string peerReceive(size_t n) {
        std::string got(n, '\0');
        size_t have = 0;
        // recv may return fewer bytes than asked, so it loops. It stops on 0 (the client closed)
        // or an error and returns only what arrived.
        while (have < n) {
            ssize_t r = ::recv(peer_, got.data() + have, n - have, 0);
            if (r <= 0)
                break;
            have += static_cast<size_t>(r);
        }
        got.resize(have);
        return got;
    }

    Listener listener_;
    unsigned handle_ = 0;
    int peer_ = -1;
};

TEST_F(TcpClient, DataFlowsBothWaysAndAReadTakesTheCallersSize) {
    EXPECT_EQ(TcpClientWrite(handle_, "WHERE X\r", 8, 0), 8);
    EXPECT_EQ(peerReceive(8), "WHERE X\r");

    ASSERT_EQ(::send(peer_, ":A 250\n", 7, 0), 7);
    char in[16] = {};
    // Seven bytes are waiting, but a read asked for 3 takes exactly 3 and leaves ":A " behind it
    // as the rest.
    EXPECT_EQ(TcpClientRead(handle_, in, 3, 1000), 3);
    EXPECT_EQ(std::string(in, 3), ":A ");
    // The buffer holds 16 but only 4 bytes remain, so the read returns 4 at once instead of
    // waiting to fill the buffer.
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 1000), 4);
    EXPECT_EQ(std::string(in, 4), "250\n");
}

TEST_F(TcpClient, ReadTimesOutThenReportsThePeerClosing) {
    char in[4];
    // Nothing has been sent yet, so the 20 ms read ends with a timeout rather than 0 bytes.
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 20), TCP_CLIENT_ERR_TIMEOUT);
    ASSERT_EQ(::send(peer_, "x", 1, 0), 1);
    closePeer();
    // What came before the close is still read, then the close is told.
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 1000), 1);
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 1000), TCP_CLIENT_ERR_DISCONNECTED);
    int result = 0;
    // The first writes after the peer closed can still be taken by the local socket. So it writes
    // until one fails, at most 100 times.
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = TcpClientWrite(handle_, "x", 1, 100);
    EXPECT_EQ(result, TCP_CLIENT_ERR_DISCONNECTED);
}

TEST_F(TcpClient, AStalledPeerEndsAWriteAtItsTimeOut) {
    std::vector<char> block(1 << 20, 'x');
    int result = 0;
    // The peer never reads, so 1 MiB blocks fill both socket buffers. A later write with a 20 ms
    // limit then cannot finish. There are at most 100 tries.
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = TcpClientWrite(handle_, block.data(), block.size(), 20);
    EXPECT_EQ(result, TCP_CLIENT_ERR_TIMEOUT);
}

TEST_F(TcpClient, AHandleIsGoneOnceDisconnected) {
    ASSERT_EQ(TcpClientDisconnect(handle_), 0);
    char in[4];
    // After a disconnect the number is no longer a handle for disconnect, read or write.
    EXPECT_EQ(TcpClientDisconnect(handle_), TCP_CLIENT_ERR_INVALID_HANDLE);
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 0), TCP_CLIENT_ERR_INVALID_HANDLE);
    EXPECT_EQ(TcpClientWrite(handle_, "x", 1, 0), TCP_CLIENT_ERR_INVALID_HANDLE);
    // The server sees the connection end.
    char byte;
    // recv returning 0 is the orderly end of the stream.
    EXPECT_EQ(::recv(peer_, &byte, 1, 0), 0);

    unsigned again = 0;
    ASSERT_EQ(TcpClientConnect(&again, listener_.port(), "localhost", nullptr, nullptr, 1000), 0);
    // The test expects a fresh handle value here rather than the one just freed.
    EXPECT_NE(again, handle_);
    TcpClientDisconnect(again);
}

// What the callback saw: event codes, and the bytes it read.
struct Seen {
    std::vector<int> events;
    std::string bytes;
    size_t readSize = 0;     // bytes the callback reads per data-ready event (0: none)
    bool disconnect = false; // the callback disconnects its own handle
};

int Record(unsigned handle, int event, int error, void *data) {
    auto *seen = static_cast<Seen *>(data);
    // A non-zero error is recorded in place of the event code, so a failure shows up in the list
    // as its error code.
    seen->events.push_back(error ? error : event);
    if (event == TCP_CLIENT_DATA_READY && seen->readSize) {
        char buffer[64];
        // The timeout of 0 keeps the callback from waiting. buffer is 64 bytes, so readSize must
        // not exceed 64.
        int n = TcpClientRead(handle, buffer, seen->readSize, 0);
        if (n > 0)
            seen->bytes.append(buffer, static_cast<size_t>(n));
    }
    // Disconnecting inside the callback is what ACallbackMayDisconnectItsOwnHandle checks.
    if (seen->disconnect)
        TcpClientDisconnect(handle);
    return 0;
}

// A connection whose callback records into `seen_`.
class TcpClientEvents : public TcpClient {
protected:
    void SetUp() override {
        // This replaces the base SetUp without calling it, so each test has a single connection,
        // the one with the callback.
        ASSERT_EQ(TcpClientConnect(&handle_, listener_.port(), "127.0.0.1", Record, &seen_, 1000), 0);
        peer_ = listener_.accept();
        ASSERT_GE(peer_, 0);
    }
    void peerSend(const std::string &bytes) {
        // MSG_NOSIGNAL makes a send to a closed client fail with an error instead of raising
        // SIGPIPE.
        ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Runs the event loop until the callback saw `n` events, or a while.
    bool eventsReach(size_t n, uint32_t ms = 2000) {
        // The tests take the result as true when n events were seen within ms, and false when the
        // time ran out first.
        return ui::test::pumpUntil([&] { return seen_.events.size() >= n; }, ms);
    }
    bool pumpUntilBytes(size_t n) {
        return ui::test::pumpUntil([&] { return seen_.bytes.size() >= n; }, 2000);
    }

    Seen seen_;
};

TEST_F(TcpClientEvents, DataReadyComesFromTheLoopAndNotAgainUntilTheProgramReads) {
    peerSend("abc");
    // Right after the send no event has come: events are delivered only while the loop runs.
    EXPECT_TRUE(seen_.events.empty());
    ASSERT_TRUE(eventsReach(1));
    EXPECT_EQ(seen_.events, std::vector<int>{TCP_CLIENT_DATA_READY});

    // The callback read nothing: more bytes raise no second event...
    peerSend("def");
    EXPECT_FALSE(eventsReach(2, 100));
    // ...until the program reads; what it leaves then raises the next one.
    char in[4];
    // Reading 2 of the 6 bytes ("ab") leaves 4, and that remainder is what raises the second
    // event.
    ASSERT_EQ(TcpClientRead(handle_, in, 2, 0), 2);
    ASSERT_TRUE(eventsReach(2));
    char rest[8];
    ASSERT_EQ(TcpClientRead(handle_, rest, sizeof rest, 0), 4);
    EXPECT_EQ(std::string(rest, 4), "cdef");
    // With everything read, no third event follows.
    EXPECT_FALSE(eventsReach(3, 50));
}

TEST_F(TcpClientEvents, ACallbackReadingLessGetsOneEventPerRead) {
    seen_.readSize = 2;
    peerSend("abcde");
    ASSERT_TRUE(pumpUntilBytes(5));
    EXPECT_EQ(seen_.bytes, "abcde");
    // With readSize 2, "abcde" is read as 2, 2 and 1 bytes, one event for each read, which makes
    // three DATA_READY.
    EXPECT_EQ(seen_.events, std::vector<int>(3, TCP_CLIENT_DATA_READY));
}

TEST_F(TcpClientEvents, TheCloseIsToldOnceAfterTheDataBeforeIt) {
    // 64 bytes take "last" in one read, so exactly one data event comes before the close.
    seen_.readSize = 64;
    peerSend("last");
    closePeer();
    ASSERT_TRUE(eventsReach(2));
    EXPECT_EQ(seen_.bytes, "last");
    EXPECT_EQ(seen_.events, (std::vector<int>{TCP_CLIENT_DATA_READY, TCP_CLIENT_DISCONNECT}));
    EXPECT_FALSE(eventsReach(3, 50));
}

TEST_F(TcpClientEvents, ACallbackMayDisconnectItsOwnHandle) {
    seen_.disconnect = true;
    peerSend("xy");
    ASSERT_TRUE(eventsReach(1));
    EXPECT_FALSE(eventsReach(2, 50));
    EXPECT_EQ(TcpClientDisconnect(handle_), TCP_CLIENT_ERR_INVALID_HANDLE);
    // The server sees the connection end (reset, as "xy" was never read).
    char byte;
    // The result may be 0 or -1, since unread data can make the close arrive as a reset.
    EXPECT_LE(::recv(peer_, &byte, 1, 0), 0);
}

TEST_F(TcpClientEvents, NoEventComesForAHandleDisconnectedMeanwhile) {
    peerSend("x");
    // The data has arrived once a read would find it; the program then
    // disconnects before the loop runs.
    char in[1];
    // The 1000 ms read waits until "x" has arrived, which proves the client saw data before the
    // disconnect.
    ASSERT_EQ(TcpClientRead(handle_, in, 1, 1000), 1);
    peerSend("y");
    ASSERT_EQ(TcpClientDisconnect(handle_), 0);
    // Neither the data already seen nor "y" may raise an event once the handle is gone.
    EXPECT_FALSE(eventsReach(1, 50));
}

TEST(TcpClientConnect, FailuresHaveTheirCodes) {
    uint16_t closedPort;
    {
        // The listener is destroyed at the end of this block, so nothing listens on its port and
        // connecting to it is refused.
        Listener gone;
        closedPort = gone.port();
    }
    // Starting at 7 shows that a failed connect writes 0 to the handle.
    unsigned handle = 7;
    EXPECT_EQ(TcpClientConnect(&handle, closedPort, "127.0.0.1", nullptr, nullptr, 1000),
              TCP_CLIENT_ERR_REFUSED);
    EXPECT_EQ(handle, 0u);
    // A name under .invalid never resolves, so the connect fails on the host lookup.
    EXPECT_EQ(TcpClientConnect(&handle, 4000, "no such host.invalid", nullptr, nullptr, 1000),
              TCP_CLIENT_ERR_HOST);
    EXPECT_EQ(TcpClientConnect(&handle, 0, "127.0.0.1", nullptr, nullptr, 1000), TCP_CLIENT_ERR_PARAMETER);
    // Both 0 and 70000 are outside the port range, so each is a parameter error.
    EXPECT_EQ(TcpClientConnect(&handle, 70000, "127.0.0.1", nullptr, nullptr, 1000),
              TCP_CLIENT_ERR_PARAMETER);
    EXPECT_EQ(TcpClientConnect(&handle, 4000, nullptr, nullptr, nullptr, 1000), TCP_CLIENT_ERR_PARAMETER);
    EXPECT_EQ(TcpClientConnect(nullptr, 4000, "127.0.0.1", nullptr, nullptr, 1000), TCP_CLIENT_ERR_PARAMETER);
}

TEST(TcpClientConnect, GivesUpAtItsTimeOut) {
    // A listener that never accepts fills its queue; further handshakes then go unanswered.
    Listener listener(0);
    std::vector<unsigned> handles;
    int result = 0;
    // Connects that still fit in the queue succeed. The loop stops at the first failure, after at
    // most 8 tries, and each handle is kept so it can be disconnected.
    for (int i = 0; i < 8 && result == 0; ++i) {
        unsigned handle = 0;
        result = TcpClientConnect(&handle, listener.port(), "127.0.0.1", nullptr, nullptr, 100);
        handles.push_back(handle);
    }
    EXPECT_EQ(result, TCP_CLIENT_ERR_TIMEOUT);
    EXPECT_EQ(handles.back(), 0u);
    // This includes the 0 of the failed connect, whose disconnect fails and is ignored.
    for (unsigned handle : handles)
        TcpClientDisconnect(handle);
}

TEST(TcpClientErrors, EveryCodeHasItsOwnText) {
    std::set<std::string> texts;
    // Codes 0 down to -7 must give 8 different texts. Any other code, as -8 shows, gets the
    // fallback text.
    for (int code = 0; code >= -7; --code)
        EXPECT_TRUE(texts.insert(TcpClientErrorString(code)).second) << code;
    EXPECT_STREQ(TcpClientErrorString(-8), "Unknown TCP error.");
}

using TcpClientDeathTest = TcpClient;

TEST_F(TcpClientDeathTest, AProgramMayExitWithAConnectionOpen) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            unsigned handle = 0;
            Seen seen;
            if (TcpClientConnect(&handle, listener_.port(), "127.0.0.1", Record, &seen, 1000) == 0)
                ui::test::pumpUntil([] { return false; }, 10);
            exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
