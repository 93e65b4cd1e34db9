// The running log: every line goes to the transaction window while it is
// open and is dropped otherwise; errors are logged with their table text.
#include "ErrorTable.h"
#include "QivCom.h"

#include <cstdio>

void CQivCom::LogText(uint32_t colour, const char *text) {
    if (m_pTerminal)
        m_pTerminal->LogText(colour, text);
}

void CQivCom::LogFormat(uint32_t colour, const char *format, ...) {
    if (!m_pTerminal)
        return;
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text to fit m_Scratch. The buffer is shared, so anything already built
    // there is overwritten.
    vsnprintf(m_Scratch, sizeof m_Scratch, format, args);
    va_end(args);
    m_pTerminal->LogText(colour, m_Scratch);
}

void CQivCom::LogTransaction(uint32_t colour, const uint8_t *data, int length) {
    if (m_pTerminal && length > 0)
        m_pTerminal->LogTransaction(colour, data, length);
}

int CQivCom::LogError(int code, const char *context) {
    if (m_pTerminal)
        LogFormat(LogColour::Red, "Error(%d): %s %s.\r\n", code, context, ErrorText(code));
    // Returns 0 whatever the code and whether or not anything was logged.
    return 0;
}

int CQivCom::CanTrace(uint32_t colour, const uint8_t *packet) {
    if (!m_pTerminal || !(m_pTerminal->GetDisplayMode() & DisplayMode::Can))
        return 0;
    // The packet layout is read in place: device in byte 1, command in byte 2, then little-endian
    // index in bytes 4–5, length in bytes 6–7 and data in bytes 8–11. For example, data bytes FF
    // FF FF FF print as -1.
    unsigned index = packet[4] | packet[5] << 8;
    int length = packet[6] | packet[7] << 8;
    auto data = static_cast<int32_t>(packet[8] | packet[9] << 8 | packet[10] << 16 |
                                     static_cast<uint32_t>(packet[11]) << 24);
    LogFormat(colour, "[CAN] DevNum=%u CmdNum=%u Index=%u Length=%d Data=%d\r\n", packet[1], packet[2], index,
              length, data);
    return 0;
}

void CQivCom::ListErrorCodes() {
    // The table ends at a row whose code is 0; that row is not logged.
    for (const ErrorTableEntry *row = ErrorTable; row->code != 0; ++row)
        LogError(row->code, "");
}

int CQivCom::RxBufferMetrics() {
    if (!m_pTerminal)
        return -1;
    uint32_t waiting = RxWaiting();
    LogFormat(LogColour::Grey,
              "Rx Buffer Metrics.\r\nRx Size: %u\r\nRx Tail: %u\r\nRx Head: %u\r\nRx Data: %u\r\n", m_RxSize,
              m_RxTail, m_RxHead, waiting);
    if (waiting == 0)
        return 0;
    // The dump is built in m_Scratch; a ring holding more than fits is listed
    // in several inserts rather than cut.
    static const char heading[] = "Rx Buffer Data Dump:\r\n";
    // The 3 reserved bytes hold the "\r\n" and NUL written after the loop.
    constexpr size_t room = sizeof m_Scratch - 3; // keeps space for the line end and NUL
    size_t used = static_cast<size_t>(snprintf(m_Scratch, sizeof m_Scratch, "%s", heading));
    uint32_t position = m_RxTail;
    for (uint32_t i = 0; i < waiting; ++i) {
        char number[8];
        int width = snprintf(number, sizeof number, "%d ", m_pRxBuffer[position]);
        // When the next number would not fit, the text so far is logged and the buffer starts
        // empty again, so only the first insert carries the heading.
        if (used + static_cast<size_t>(width) > room) {
            LogText(LogColour::Grey, m_Scratch);
            used = 0;
            m_Scratch[0] = '\0';
        }
        used += static_cast<size_t>(snprintf(m_Scratch + used, sizeof m_Scratch - used, "%s", number));
        position = Advance(position, 1);
    }
    snprintf(m_Scratch + used, sizeof m_Scratch - used, "\r\n");
    LogText(LogColour::Grey, m_Scratch);
    return 0;
}

void CQivCom::Box(const std::string &text, const char *caption, BoxIcon icon) {
    // Without a host the message goes to stderr as "caption: text".
    if (m_pHost)
        m_pHost->MessageBox(text, caption, icon);
    else
        fprintf(stderr, "%s: %s\n", caption, text.c_str());
}
