#include "listener.h"
#include "net/socket.h"
#include "sys/sys.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(NetAddress, PrintsTheHighByteFirst) {
    EXPECT_EQ(net::addressText(0xC0A80164), "192.168.1.100");
    EXPECT_EQ(net::addressText(0), "0.0.0.0");
    EXPECT_EQ(net::addressText(0xFFFFFFFF), "255.255.255.255");
}

// A client connected to a peer socket that the test drives by hand.
class NetConnected : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(socket.connect(kLoopback, listener.port(), 1000), 0);
        ASSERT_TRUE(socket.isOpen());
        peer = listener.accept();
        ASSERT_GE(peer, 0);
    }
    void TearDown() override {
        if (peer >= 0)
            closePeer();
    }
    void closePeer() {
        ::close(peer);
        peer = -1;
    }

    Listener listener;
    net::Socket socket;
    int peer = -1;
};

TEST_F(NetConnected, ExchangesBytesBothWaysWithNoDelaySet) {
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(::getsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);

    EXPECT_EQ(socket.send("VER\r", 4), 4);
    char request[8] = {};
    EXPECT_EQ(::recv(peer, request, 4, MSG_WAITALL), 4);
    EXPECT_EQ(std::string(request, 4), "VER\r");

    ASSERT_EQ(::send(peer, "Login: ", 7, 0), 7);
    char reply[16] = {};
    // The reply is there once receive returns; bytesWaiting then counts what is left.
    EXPECT_EQ(socket.receive(reply, 3, 1000), 3);
    uint32_t waiting = 0;
    EXPECT_EQ(socket.bytesWaiting(waiting), 0);
    EXPECT_EQ(waiting, 4u);
    EXPECT_EQ(socket.receive(reply + 3, sizeof reply - 3), 4);
    EXPECT_EQ(std::string(reply), "Login: ");
}

TEST_F(NetConnected, ReceiveTimesOutThenReportsThePeerClosing) {
    char buffer[4];
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, 20), -ETIMEDOUT);
    closePeer();
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, 1000), 0);
}

// The ring pull's receive: one call that never waits, and that tells
// nothing come from a peer that closed.
TEST_F(NetConnected, ReceiveNowTakesWhatHasComeWithoutWaiting) {
    char buffer[8] = {};
    EXPECT_EQ(socket.receiveNow(buffer, sizeof buffer), -EAGAIN);
    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    ASSERT_EQ(sys::waitReadable(socket.fd(), 1000), 1);
    EXPECT_EQ(socket.receiveNow(buffer, 2), 2);
    EXPECT_EQ(socket.receiveNow(buffer + 2, sizeof buffer - 2), 1);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(socket.receiveNow(buffer, sizeof buffer), -EAGAIN);
    closePeer();
    ASSERT_EQ(sys::waitReadable(socket.fd(), 1000), 1);
    EXPECT_EQ(socket.receiveNow(buffer, sizeof buffer), 0);
}

TEST_F(NetConnected, SendToAClosedPeerFailsWithoutSigpipe) {
    closePeer();

    // The first sends may still be taken by the kernel; the peer's reset makes a later one fail.
    // SIGPIPE is left at its default here, so a send without MSG_NOSIGNAL would end the test run.
    char data[1024] = {};
    long result = 0;
    for (int attempt = 0; attempt < 1000 && result >= 0; ++attempt)
        result = socket.send(data, sizeof data);
    EXPECT_TRUE(result == -EPIPE || result == -ECONNRESET) << result;
}

TEST_F(NetConnected, SendToAPeerThatStopsReadingEndsAtItsBound) {
    std::vector<char> data(64 << 20);
    long first = socket.send(data.data(), data.size(), 100);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, static_cast<long>(data.size()));
    // Once the kernel takes nothing more, the send says so.
    long result = 0;
    for (int attempt = 0; attempt < 100 && result >= 0; ++attempt)
        result = socket.send(data.data(), data.size(), 20);
    EXPECT_EQ(result, -ETIMEDOUT);
}

TEST(NetSocket, ConnectFailuresReturnTheSystemError) {
    uint16_t closedPort;
    {
        Listener listener;
        closedPort = listener.port();
    }
    net::Socket socket;
    EXPECT_EQ(socket.connect(kLoopback, closedPort, 1000), ECONNREFUSED);
    EXPECT_FALSE(socket.isOpen());
}

TEST(NetSocket, ConnectGivesUpAtItsBound) {
    // A listener that never accepts fills its queue; further handshakes then go unanswered.
    Listener listener(0);
    std::vector<std::unique_ptr<net::Socket>> queued;
    int result = 0;
    for (int i = 0; i < 8 && result == 0; ++i) {
        queued.push_back(std::make_unique<net::Socket>());
        result = queued.back()->connect(kLoopback, listener.port(), 100);
    }
    EXPECT_EQ(result, ETIMEDOUT);
    EXPECT_FALSE(queued.back()->isOpen());
}

TEST(NetSocket, ConnectRunsTheIdleHookWhileItWaits) {
    Listener listener(0);
    std::vector<std::unique_ptr<net::Socket>> queued;
    int result = 0;
    int calls = 0;
    for (int i = 0; i < 8 && result == 0; ++i) {
        queued.push_back(std::make_unique<net::Socket>());
        calls = 0;
        queued.back()->setIdleHook([&] { ++calls; });
        result = queued.back()->connect(kLoopback, listener.port(), 200);
    }
    EXPECT_EQ(result, ETIMEDOUT);
    EXPECT_GE(calls, 2);
}

TEST(NetSocket, OperationsOnAClosedSocketReportBadDescriptor) {
    net::Socket socket;
    char buffer[4];
    uint32_t waiting = 1;
    EXPECT_EQ(socket.send("x", 1), -EBADF);
    EXPECT_EQ(socket.receive(buffer, sizeof buffer, 0), -EBADF);
    EXPECT_EQ(socket.receiveNow(buffer, sizeof buffer), -EBADF);
    EXPECT_EQ(socket.bytesWaiting(waiting), EBADF);
    EXPECT_EQ(waiting, 0u);
}

} // namespace
