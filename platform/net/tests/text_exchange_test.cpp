// The login's text exchange against a peer the test drives by hand.
#include "net/text_exchange.h"

#include "listener.h"

#include <string>
#include <thread>

namespace {

class TextExchange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(socket.connect(kLoopback, listener.port(), 1000), 0);
        peer = listener.accept();
        ASSERT_GE(peer, 0);
    }
    void TearDown() override {
        if (peer >= 0)
            ::close(peer);
    }
    void send(const std::string &text) {
        ASSERT_EQ(::send(peer, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }

    Listener listener;
    net::Socket socket;
    int peer = -1;
};

// A prompt split across segments, behind more text than is kept, is found;
// an empty prompt takes the first text; a prompt that never comes ends at
// the bound with the tail of what came.
TEST_F(TextExchange, ReceivesUntilThePromptShows) {
    send(std::string(3000, '.') + "Log");
    std::thread later([&] { send("in: "); });
    std::string text = net::receiveUntil(socket, "Login: ", 2000, 16);
    later.join();
    EXPECT_EQ(text.substr(text.size() - 7), "Login: ");
    EXPECT_LE(text.size(), 16u + 1024u);

    send("Welcome");
    EXPECT_EQ(net::receiveUntil(socket, "", 1000), "Welcome");

    send("no prompt here");
    EXPECT_EQ(net::receiveUntil(socket, "Password: ", 100, 10), "rompt here");
}

TEST_F(TextExchange, EndsWhenThePeerCloses) {
    send("Log");
    ::close(peer);
    peer = -1;
    EXPECT_EQ(net::receiveUntil(socket, "Login: ", 1000), "Log");
}

// A program with windows keeps them painted while a login wait lasts: the
// hook runs between slices of the wait, the wait ends as soon as the prompt
// is complete, and a silent peer still ends it at its bound.
TEST_F(TextExchange, IdleHookRunsWhileThePeerIsSilent) {
    int calls = 0;
    socket.setIdleHook([&] {
        ++calls;
        if (calls == 2)
            send("Log");
        if (calls == 4)
            send("in: ");
    });
    EXPECT_EQ(net::receiveUntil(socket, "Login: ", 10000), "Login: ");
    EXPECT_EQ(calls, 4);

    calls = 0;
    socket.setIdleHook([&] { ++calls; });
    EXPECT_EQ(net::receiveUntil(socket, "Password: ", 200), "");
    EXPECT_GE(calls, 2);

    calls = 0;
    socket.setIdleHook({});
    EXPECT_EQ(net::receiveUntil(socket, "Password: ", 100), "");
    EXPECT_EQ(calls, 0);
}

TEST_F(TextExchange, SendsALineEndedByCrLf) {
    EXPECT_TRUE(net::sendLine(socket, "operator", 1000));
    char buffer[16] = {};
    ASSERT_EQ(::recv(peer, buffer, sizeof buffer, 0), 10);
    EXPECT_STREQ(buffer, "operator\r\n");
}

} // namespace
