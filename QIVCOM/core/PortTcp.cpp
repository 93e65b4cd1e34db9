// The TCP/IP transport and the controller's login.
#include "QivCom.h"
#include "net/text_exchange.h"
#include "sys/sys.h"
#include "version/OpenFailure.h"

#include <algorithm>
#include <cerrno>

// Receives the controller's text until `prompt` appears in it (or, with no
// prompt, the first text), the peer closes or RxTimeOut passes, and logs it.
// The wait goes in slices, so that the windows stay drawn meanwhile.
std::string CQivCom::ReceiveLogin(net::Socket &socket, const char *prompt) {
    const std::string wanted = prompt ? prompt : "";
    std::string text;
    sys::Deadline deadline(m_Settings.RxTimeOut);
    for (;;) {
        PaintWhileWaiting();
        sys::Deadline slice(std::min<uint32_t>(deadline.remaining(), PAINT_PERIOD_MS));
        std::string got = net::receiveUntil(socket, wanted, slice.remaining());
        text += got;
        bool found = wanted.empty() ? !text.empty() : text.find(wanted) != std::string::npos;
        // Nothing before the slice ran out: the peer has closed.
        bool closed = got.empty() && !slice.expired();
        if (found || closed || deadline.expired())
            break;
        // Only the tail can still hold the start of a split prompt.
        if (text.size() > 4096)
            text.erase(0, text.size() - 4096);
    }
    LogFormat(LogColour::Blue, "Rcd Characters:[%d]%s\r\n", static_cast<int>(text.size()), text.c_str());
    return text;
}

int CQivCom::OpenTCPIP() {
    m_pSocket.reset();
    // The socket joins the object only once the login is through, so that the
    // poll timer cannot pull the controller's prompts away from the login.
    auto socket = std::make_unique<net::Socket>();
    auto port = static_cast<uint16_t>(m_Settings.IPPort);
    m_OpenLink = TcpipLinkName(m_Settings.IPAddress, port);
    int error = socket->connect(m_Settings.IPAddress, port, m_Settings.RxTimeOut);
    if (error != 0) {
        m_OpenError = error;
        // The system's text ends its own line.
        LogFormat(LogColour::Red, "Socket connect:0 %s", sys::errorText(error).c_str());
        return 0;
    }
    LogText(LogColour::Blue, "Socket connect:1\r\n");
    int bound = static_cast<int>(std::min<uint32_t>(m_Settings.TxTimeOut, 0x7FFFFFFF));
    if (ReceiveLogin(*socket, "Login: ").find("Login: ") != std::string::npos) {
        LogText(LogColour::Blue, "Found Login\r\n");
        net::sendLine(*socket, m_LoginUser, bound);
        if (ReceiveLogin(*socket, "Password: ").find("Password: ") != std::string::npos) {
            LogText(LogColour::Blue, "Found Password\r\n");
            net::sendLine(*socket, m_LoginPassword, bound);
            ReceiveLogin(*socket, nullptr);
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
    if (sent <= 0) {
        // A controller that only stops reading keeps its link.
        if (sent < 0 && sent != -ETIMEDOUT)
            FailLink(static_cast<int>(-sent), "Closing Device! Failed to write Device");
        return 0;
    }
    LogTransaction(LogColour::Navy, static_cast<const uint8_t *>(data), static_cast<int>(sent));
    return static_cast<int>(sent);
}

// One receive of what has come, without waiting. A controller that hung up
// (the end of its stream) or reset the connection closes the link, so that
// the next transfer opens it again.
int CQivCom::ReadTCPIP(void *buffer, uint32_t count) {
    if (!m_pSocket || count == 0)
        return 0;
    long got = m_pSocket->receiveNow(buffer, count);
    if (got > 0)
        return static_cast<int>(got);
    if (got != -EAGAIN && m_CloseOnReadError)
        FailLink(got == 0 ? ECONNRESET : static_cast<int>(-got), "Closing Device! Failed to read Device");
    return 0;
}
