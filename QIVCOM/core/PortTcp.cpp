// The TCP/IP transport and the controller's login.
#include "QivCom.h"
#include "sys/sys.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t LOGIN_TEXT_SIZE = 1024;

} // namespace

// Receives the controller's text until `prompt` appears in it (or, with no
// prompt, the first text), the buffer is full, the peer closes or RxTimeOut
// passes, so that a prompt split across segments is still seen.
bool CQivCom::ReceiveLogin(net::Socket &socket, char (&text)[LOGIN_TEXT_SIZE + 1], const char *prompt) {
    size_t used = 0;
    sys::Deadline deadline(m_Settings.RxTimeOut);
    while (used < LOGIN_TEXT_SIZE) {
        long got = socket.receive(text + used, LOGIN_TEXT_SIZE - used,
                                  static_cast<int>(std::min<uint32_t>(deadline.remaining(), 0x7FFFFFFF)));
        if (got <= 0)
            break;
        used += static_cast<size_t>(got);
        text[used] = '\0';
        if (!prompt || strstr(text, prompt) || deadline.expired())
            break;
    }
    text[used] = '\0';
    LogFormat(LogColour::Blue, "Rcd Characters:[%d]%s\r\n", static_cast<int>(used), text);
    return used > 0;
}

int CQivCom::OpenTCPIP() {
    m_pSocket.reset();
    // The socket joins the object only once the login is through, so that the
    // poll timer cannot pull the controller's prompts away from the login.
    auto socket = std::make_unique<net::Socket>();
    int error =
        socket->connect(m_Settings.IPAddress, static_cast<uint16_t>(m_Settings.IPPort), m_Settings.RxTimeOut);
    if (error != 0) {
        // The system's text ends its own line.
        LogFormat(LogColour::Red, "Socket connect:0 %s", sys::errorText(error).c_str());
        return 0;
    }
    LogText(LogColour::Blue, "Socket connect:1\r\n");
    char text[LOGIN_TEXT_SIZE + 1];
    if (ReceiveLogin(*socket, text, "Login: ") && strstr(text, "Login: ")) {
        LogText(LogColour::Blue, "Found Login\r\n");
        std::string line = m_LoginUser + "\r\n";
        socket->send(line.data(), line.size());
        if (ReceiveLogin(*socket, text, "Password: ") && strstr(text, "Password: ")) {
            LogText(LogColour::Blue, "Found Password\r\n");
            line = m_LoginPassword + "\r\n";
            socket->send(line.data(), line.size());
            ReceiveLogin(*socket, text, nullptr);
        }
    }
    m_pSocket = std::move(socket);
    return 1;
}

int CQivCom::WriteTCPIP(const void *data, uint32_t count) {
    if (!m_pSocket) {
        Box("TCPIP Device Closed.", "Failed to write to Device");
        return 0;
    }
    if (count == 0)
        return 0;
    // A controller that stops reading holds the caller no longer than a
    // serial or USB write would.
    long sent =
        m_pSocket->send(data, count, static_cast<int>(std::min<uint32_t>(m_Settings.TxTimeOut, 0x7FFFFFFF)));
    if (sent <= 0)
        return 0;
    LogTransaction(LogColour::Navy, static_cast<const uint8_t *>(data), static_cast<int>(sent));
    return static_cast<int>(sent);
}

// One blocking receive, like the class library's socket: the pull asks for
// no more than the bytes the socket reported waiting, so it returns at once.
int CQivCom::ReadTCPIP(void *buffer, uint32_t count) {
    if (!m_pSocket)
        return 0;
    return static_cast<int>(m_pSocket->receive(buffer, count, -1));
}

int CQivCom::GetLenTCPIP() {
    if (!m_pSocket)
        return 0;
    uint32_t waiting = 0;
    if (m_pSocket->bytesWaiting(waiting) != 0)
        return 0;
    return static_cast<int>(waiting);
}
