#include "panel/tcp_client.h"

#include "../../net/tests/listener.h"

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
        ASSERT_EQ(TcpClientConnect(&handle_, listener_.port(), "127.0.0.1", nullptr, nullptr, 1000), 0);
        EXPECT_NE(handle_, 0u);
        peer_ = listener_.accept();
        ASSERT_GE(peer_, 0);
    }
    void TearDown() override {
        TcpClientDisconnect(handle_);
        closePeer();
    }
    void closePeer() {
        if (peer_ >= 0)
            ::close(peer_);
        peer_ = -1;
    }
    std::string peerReceive(size_t n) {
        std::string got(n, '\0');
        size_t have = 0;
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
    EXPECT_EQ(TcpClientRead(handle_, in, 3, 1000), 3);
    EXPECT_EQ(std::string(in, 3), ":A ");
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 1000), 4);
    EXPECT_EQ(std::string(in, 4), "250\n");
}

TEST_F(TcpClient, ReadTimesOutThenReportsThePeerClosing) {
    char in[4];
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 20), TCP_CLIENT_ERR_TIMEOUT);
    ASSERT_EQ(::send(peer_, "x", 1, 0), 1);
    closePeer();
    // What came before the close is still read, then the close is told.
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 1000), 1);
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 1000), TCP_CLIENT_ERR_DISCONNECTED);
    int result = 0;
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = TcpClientWrite(handle_, "x", 1, 100);
    EXPECT_EQ(result, TCP_CLIENT_ERR_DISCONNECTED);
}

TEST_F(TcpClient, AStalledPeerEndsAWriteAtItsTimeOut) {
    std::vector<char> block(1 << 20, 'x');
    int result = 0;
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = TcpClientWrite(handle_, block.data(), block.size(), 20);
    EXPECT_EQ(result, TCP_CLIENT_ERR_TIMEOUT);
}

TEST_F(TcpClient, AHandleIsGoneOnceDisconnected) {
    ASSERT_EQ(TcpClientDisconnect(handle_), 0);
    char in[4];
    EXPECT_EQ(TcpClientDisconnect(handle_), TCP_CLIENT_ERR_INVALID_HANDLE);
    EXPECT_EQ(TcpClientRead(handle_, in, sizeof in, 0), TCP_CLIENT_ERR_INVALID_HANDLE);
    EXPECT_EQ(TcpClientWrite(handle_, "x", 1, 0), TCP_CLIENT_ERR_INVALID_HANDLE);
    // The server sees the connection end.
    char byte;
    EXPECT_EQ(::recv(peer_, &byte, 1, 0), 0);

    unsigned again = 0;
    ASSERT_EQ(TcpClientConnect(&again, listener_.port(), "localhost", nullptr, nullptr, 1000), 0);
    EXPECT_NE(again, handle_);
    TcpClientDisconnect(again);
}

TEST(TcpClientConnect, FailuresHaveTheirCodes) {
    uint16_t closedPort;
    {
        Listener gone;
        closedPort = gone.port();
    }
    unsigned handle = 7;
    EXPECT_EQ(TcpClientConnect(&handle, closedPort, "127.0.0.1", nullptr, nullptr, 1000),
              TCP_CLIENT_ERR_REFUSED);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(TcpClientConnect(&handle, 4000, "no such host.invalid", nullptr, nullptr, 1000),
              TCP_CLIENT_ERR_HOST);
    EXPECT_EQ(TcpClientConnect(&handle, 0, "127.0.0.1", nullptr, nullptr, 1000), TCP_CLIENT_ERR_PARAMETER);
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
    for (int i = 0; i < 8 && result == 0; ++i) {
        unsigned handle = 0;
        result = TcpClientConnect(&handle, listener.port(), "127.0.0.1", nullptr, nullptr, 100);
        handles.push_back(handle);
    }
    EXPECT_EQ(result, TCP_CLIENT_ERR_TIMEOUT);
    EXPECT_EQ(handles.back(), 0u);
    for (unsigned handle : handles)
        TcpClientDisconnect(handle);
}

TEST(TcpClientErrors, EveryCodeHasItsOwnText) {
    std::set<std::string> texts;
    for (int code = 0; code >= -7; --code)
        EXPECT_TRUE(texts.insert(TcpClientErrorString(code)).second) << code;
    EXPECT_STREQ(TcpClientErrorString(-8), "Unknown TCP error.");
}

} // namespace
