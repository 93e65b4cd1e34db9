// The TCP/IP login: prompts answered with the stored user and password,
// texts without prompts, prompts split across segments, silent peers.
#include "Fixture.h"
#include "sim/simulator.h"

#include "net/socket.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

using namespace qivtest;

namespace {

// A loopback server that plays one scripted connection on its own thread.
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::function<void(ScriptedPeer &)> script) : script_(std::move(script)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            fd_ = ::accept(listener_, nullptr, nullptr);
            script_(*this);
        });
    }
    ~ScriptedPeer() {
        thread_.join();
        ::close(fd_);
        ::close(listener_);
    }
    uint16_t port() const { return port_; }
    void send(const std::string &text) { ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    // Everything that arrives until `count` bytes came or `ms` passed.
    std::string receive(size_t count, uint32_t ms = 1000) {
        std::string got;
        sys::Deadline deadline(ms);
        while (got.size() < count && sys::waitReadable(fd_, deadline.remaining()) == 1) {
            char buffer[256];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    std::function<void(ScriptedPeer &)> script_;
    int listener_ = -1;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

class LoginTest : public LibraryTest {
protected:
    CQivCom &tcpTo(uint16_t port, uint32_t rxTimeOut = 300) {
        store("Type", 3);
        store("AutoDetect", 0);
        store("RxTimeOut", rxTimeOut);
        store("IPAddress", 0x7F000001);
        store("IPPort", port);
        return makeCom();
    }
};

TEST_F(LoginTest, StoredUserAndPasswordAnswerThePrompts) {
    sim::Simulator sim("v7.9");
    sim.setLogin("operator", "s3cret");
    storeString("LoginUser", "operator");
    storeString("LoginPassword", "s3cret");
    CQivCom &com = tcpTo(sim.serveTcp());
    ASSERT_EQ(com.Open(), 1);
    EXPECT_TRUE(sim.waitFor(
        [](const auto &t) {
            for (const auto &e : t)
                if (e.kind == sim::EntryKind::Login && e.text.find("password accepted") != std::string::npos)
                    return true;
            return false;
        },
        2000));
    EXPECT_TRUE(terminal().logged("Socket connect:1\r\n"));
    EXPECT_TRUE(terminal().logged("Found Login\r\n"));
    EXPECT_TRUE(terminal().logged("Found Password\r\n"));
    EXPECT_FALSE(terminal().logged("s3cret"));
    EXPECT_TRUE(terminal().dumps.empty()); // the login is not traced
}

TEST_F(LoginTest, PromptsSplitAcrossSegmentsAreStillFound) {
    std::string user, password;
    ScriptedPeer peer([&](ScriptedPeer &p) {
        p.send("Log");
        sys::Sleep(30);
        p.send("in: ");
        user = p.receive(7);
        p.send("Pass");
        sys::Sleep(30);
        p.send("word: ");
        password = p.receive(5);
    });
    CQivCom &com = tcpTo(peer.port());
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(user, "admin\r\n");
    EXPECT_EQ(password, "wox\r\n");
}

TEST_F(LoginTest, TextsWithoutTheRightPromptSendNothing) {
    struct Case {
        std::string first;  // the controller's first text
        std::string second; // its answer to the user name
        std::string expected;
    };
    const Case cases[] = {
        {"Welcome\r\n", "", "X"},
        // "Password: " in the first text does not count: only the user name goes.
        {"Login: Password: ", "ok\r\n", "admin\r\nX"},
    };
    for (const Case &c : cases) {
        std::string received;
        {
            ScriptedPeer peer([&](ScriptedPeer &p) {
                p.send(c.first);
                if (!c.second.empty()) {
                    p.receive(7);
                    p.send(c.second);
                    received = "admin\r\n";
                }
                received += p.receive(1);
            });
            CQivCom &com = tcpTo(peer.port());
            ASSERT_EQ(com.Open(), 1) << c.first;
            EXPECT_EQ(com.Write("X", 1), 1);
        }
        EXPECT_EQ(received, c.expected) << c.first;
    }
}

// The windows stay drawn while a silent peer is awaited: every 50 ms, so
// that a wait of a second and a half paints them three times at the least
// even on a loaded machine, whose slices of the wait run long.
TEST_F(LoginTest, SilentPeerStillGivesAnOpenLinkAfterTheBound) {
    ScriptedPeer peer([](ScriptedPeer &p) { p.receive(1, 4000); });
    CQivCom &com = tcpTo(peer.port(), 1500);
    ASSERT_EQ(com.Open(), 1);
    EXPECT_TRUE(terminal().logged("Rcd Characters:[0]\r\n"));
    EXPECT_GE(host().paints, 3);
    EXPECT_EQ(com.Write("Z", 1), 1);
}

TEST_F(LoginTest, RefusedConnectIsLoggedAsAnErrorWithTheSystemText) {
    uint16_t closedPort;
    {
        ScriptedPeer gone([](ScriptedPeer &) {});
        closedPort = gone.port();
        net::Socket knock; // lets the peer's accept return
        knock.connect(0x7F000001, closedPort, 1000);
    }
    CQivCom &com = tcpTo(closedPort);
    EXPECT_EQ(com.Open(), 0);
    EXPECT_EQ(com.IsOpen(), 0);
    bool logged = false;
    for (const auto &line : terminal().lines)
        logged |= line.colour == LogColour::Red && line.text == "Socket connect:0 Connection refused\r\n";
    EXPECT_TRUE(logged) << terminal().all();
}

TEST_F(LoginTest, WriteToAControllerThatStopsReadingEndsAtTheWriteTimeOut) {
    ScriptedPeer peer([](ScriptedPeer &) {}); // accepts, then never reads
    store("TxTimeOut", 100);
    CQivCom &com = tcpTo(peer.port());
    ASSERT_EQ(com.Open(), 1);
    std::string big(64 << 20, 'x');
    auto start = std::chrono::steady_clock::now();
    int written = com.Write(big.data(), static_cast<uint32_t>(big.size()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<int>(big.size()));
}

} // namespace
