// The TCP client against a loopback server: connect, data into the receive
// buffer, its bound, sending, and the copies TCPrecv makes.
#include "opsdeck_fixture.h"

#include "K8tcp.h"

#include "net/tests/listener.h"

#include <cstring>

namespace {

// The server's end of the connection.
class Server {
public:
    // The port the listener was bound to; the client is pointed at it before it connects.
    unsigned port() const { return listener_.port(); }
    // Takes the one connection the client makes; until then peer_ is -1 and the destructor closes
    // nothing.
    void accept() { peer_ = listener_.accept(); }
    ~Server() {
        if (peer_ >= 0)
            ::close(peer_);
    }
    // One write must carry the whole string; a short write fails the test instead of being
    // retried.
    void send(const std::string &s) { ASSERT_EQ(::write(peer_, s.data(), s.size()), ssize_t(s.size())); }
    std::string receive(size_t n) {
        std::string out(n, '\0');
        size_t got = 0;
        // Reads until n bytes came or a read returns 0 or an error; r starts at 1 so the first
        // read always runs, and only positive reads add to got.
        for (ssize_t r = 1; got < n && r > 0; got += r > 0 ? size_t(r) : 0)
            r = ::read(peer_, out.data() + got, n - got);
        // The result is shorter than n if the client closed or a read failed.
        out.resize(got);
        return out;
    }

private:
    Listener listener_;
    int peer_ = -1;
};

struct TcpTest : OpsdeckTest {
    // Order matters: the program starts, the client gets the loopback address and port, TCPinit
    // connects, and only then is the connection accepted.
    void SetUp() override {
        OpsdeckTest::SetUp();
        start();
        std::snprintf(TCPaddr, sizeof TCPaddr, "127.0.0.1");
        TCPport = server.port();
        TCPsend("", 0);
        ASSERT_EQ(TCPinit(), 0);
        server.accept();
    }
    // The client closes before the fixture tears the program down.
    void TearDown() override {
        TCPclose();
        OpsdeckTest::TearDown();
    }
    Server server;
};

TEST_F(TcpTest, DataFillsTheBufferAndTCPrecvCopiesIt) {
    server.send("OK");
    ASSERT_TRUE(ui::test::pumpUntil([] { return TCPlen == 2; }));
    char out[TCP_BUFFER_SIZE] = "";
    EXPECT_EQ(TCPrecv(out, 5), 0);
    // With -1 the copy waits for a line: 0 while no LF is buffered, then 3 once "OK\n" is there.
    EXPECT_EQ(TCPrecv(out, -1), 0); // no LF yet
    server.send("\n");
    ASSERT_TRUE(ui::test::pumpUntil([] { return TCPlen == 3; }));
    EXPECT_EQ(TCPrecv(out, -1), 3);
    EXPECT_STREQ(out, "OK\n");
    EXPECT_EQ(TCPrecv(out, 2), 2);
    // Two "recv=" entries, one for each copy that returned nonzero (3 and 2).
    EXPECT_EQ(script.stdio(), "recv=OK\nrecv=\n\n");

    EXPECT_EQ(TCPsend("hi", 2), 0);
    EXPECT_EQ(server.receive(2), "hi");
    EXPECT_EQ(TCPlen, 0);
    EXPECT_EQ(test_tcp("there"), 5);
    EXPECT_EQ(server.receive(5), "there");
}

TEST_F(TcpTest, TheBufferNeverOverflows) {
    std::string block(600, 'x');
    server.send(block);
    server.send(block);
    server.send("tail\n");
    // 1205 bytes are sent, but the count is expected to stop at TCP_BUFFER_SIZE - 1, leaving the
    // last slot as the NUL.
    ASSERT_TRUE(ui::test::pumpUntil([] { return TCPlen == TCP_BUFFER_SIZE - 1; }));
    EXPECT_EQ(TCPdat[TCP_BUFFER_SIZE - 1], '\0');
    // Later data is read and dropped, so the events keep coming.
    TCPsend("", 0);
    server.send("more\n");
    ASSERT_TRUE(ui::test::pumpUntil([] { return std::strstr(TCPdat, "more\n") != nullptr; }));
}

} // namespace
