// The TCP/IP link: connection and the telnet-style login.
#include "ComPort.h"

#include "net/socket.h"
#include "net/text_exchange.h"
#include "sys/sys.h"
#include "version/OpenFailure.h"

#include <algorithm>

namespace {

constexpr size_t kLoginText = 1024;
// After the password the controller's greeting is read and dropped; it need
// not be awaited long, since every request discards pending input first.
constexpr uint32_t kGreetingWait = 1000;
// A refused login shows as the controller closing the connection (or asking
// again) right behind its answer.
constexpr int kRefusalSettle = 50;
// RxTimeOut bounds the connect and each login wait, but a connection and a
// login need a moment whatever it says: 0, which the setup dialog allows,
// would otherwise make the link unopenable.
constexpr uint32_t kLoginWaitFloor = 2000;

bool collectUntil(net::Socket &socket, const std::string &prompt, uint32_t ms) {
    return net::receiveUntil(socket, prompt, ms, kLoginText).find(prompt) != std::string::npos;
}

} // namespace

int CComPort::OpenTcpip() {
    auto socket = std::make_unique<net::Socket>();
    socket->setIdleHook(openIdle_);
    uint32_t bound =
        std::max(uint32_t{m_Settings.RxTimeOut}, kLoginWaitFloor); // a copy: the record is packed
    m_OpenLink = TcpipLinkName(m_Settings.IPAddress, m_Settings.IPPort);
    if ((m_OpenError = socket->connect(m_Settings.IPAddress, m_Settings.IPPort, bound)) != 0)
        return 0;
    LoginCredentials login = LoadLoginCredentials();
    if (!collectUntil(*socket, "Login: ", bound) || !net::sendLine(*socket, login.user) ||
        !collectUntil(*socket, "Password: ", bound) || !net::sendLine(*socket, login.password))
        return 0;
    char greeting[kLoginText + 1];
    long n = socket->receive(greeting, kLoginText, static_cast<int>(std::min(bound, kGreetingWait)));
    if (n == 0)
        return 0;
    std::string answer(greeting, n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0) {
        long more = socket->receive(greeting, kLoginText, kRefusalSettle);
        if (more == 0)
            return 0;
        if (more > 0)
            answer.append(greeting, static_cast<size_t>(more));
    }
    if (answer.find("Login: ") != std::string::npos)
        return 0;
    // Once open, the link's waits dispatch nothing, as the macro
    // operations expect.
    socket->setIdleHook({});
    m_pSocket = std::move(socket);
    return 1;
}
