// The port operations dispatched by link type, and the close that a failed
// transfer starts.
#include "QivCom.h"
#include "sys/sys.h"

#include <algorithm>
#include <cstring>

int CQivCom::WriteString(const char *text) {
    return Write(text, static_cast<uint32_t>(strlen(text)));
}

int CQivCom::Write(const void *data, uint32_t count) {
    if (!HasDevice() && !m_pSocket) {
        LogText(LogColour::Red, "Warning: Write failed because communication port is not openned.\r\n");
        return 0;
    }
    switch (m_Settings.Type) {
    case 1:
        return WriteRS232(data, count);
    case 2:
        return WriteUSB(data, count);
    case 3:
        return WriteTCPIP(data, count);
    default:
        return 0;
    }
}

// Takes what has come, up to `count`, without waiting: serial and TCP/IP
// links read in one system call instead of asking the count first; the USB
// driver is asked for its count, which takes in what the link holds.
int CQivCom::ReadPort(void *buffer, uint32_t count) {
    if (!HasDevice() && !m_pSocket) {
        LogText(LogColour::Red, "Warning: Read failed because communication port is not openned.\r\n");
        return 0;
    }
    switch (m_Settings.Type) {
    case 1:
        return ReadRS232(buffer, count);
    case 2: {
        int waiting = GetLenUSB(0);
        return waiting > 0 ? ReadUSB(buffer, std::min(count, static_cast<uint32_t>(waiting))) : 0;
    }
    case 3:
        return ReadTCPIP(buffer, count);
    default:
        return 0;
    }
}

void CQivCom::DropPort() {
    if (m_pSocket) {
        m_pSocket->close();
        m_pSocket.reset();
    }
    m_Serial.close();
    m_Usb.close();
}

// The port goes first, so that the close's own transfers (the framed-mode
// switch) find no link instead of failing again and closing from inside the
// close. A failure met inside a close that the user asked for shows its box
// once that close ends.
void CQivCom::FailLink(int error, const char *caption) {
    std::string text = sys::errorText(error);
    DropPort();
    if (m_Closing) {
        if (m_PendingBoxCaption.empty()) {
            m_PendingBoxText = text;
            m_PendingBoxCaption = caption;
        }
        return;
    }
    // The close shows the box once the link is down.
    m_PendingBoxText = text;
    m_PendingBoxCaption = caption;
    Close();
}
