// The transaction window's reports on the library itself: its version and
// its metrics.
#include "CTerminal.h"
#include "core/QivCom.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Fixed build stamp shown by both version reports.
constexpr const char *BUILD_DATE = "Sep 29 2009";
constexpr const char *BUILD_TIME = "10:29:38";

// Appends one formatted piece to a report.
void Add(std::string &text, const char *format, ...) __attribute__((format(printf, 2, 3)));
// vsnprintf cuts each piece at 255 characters, so longer output is shortened rather than
// overrunning the buffer.
void Add(std::string &text, const char *format, ...) {
    char piece[256];
    va_list args;
    va_start(args, format);
    vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    text += piece;
}

// Maps the settings Type to the link's name with its line ending. Any value other than 1, 2 or 3
// gives the fallback text.
const char *LinkName(uint8_t type) {
    switch (type) {
    case 1:
        return "RS232\r\n";
    case 2:
        return "USB:\r\n";
    case 3:
        return "TCPIP\r\n";
    default:
        return "Unknow!\r\n";
    }
}

} // namespace

void CTerminal::OnDllVersion() {
    std::string text;
    Add(text, "DLL Version: %.2f  %s  %s\r\n", QIVCOM_DLL_VERSION, BUILD_DATE, BUILD_TIME);
    LogText(LogColour::Grey, text.c_str());
}

// Asks the interface for its version only when none is known yet. If that still fails, the version
// prints as 0.00.
void CTerminal::OnDllMetrics() {
    if (m_Com.m_InterfaceVersion == 0.0)
        m_Com.GetInterfaceVersion();
    const _QivComStruct &s = m_Com.m_Settings;
    std::string text = "DLL Metrics:\r\n";
    Add(text, "DLL Version: %.2f  %s  %s.\r\n", QIVCOM_DLL_VERSION, BUILD_DATE, BUILD_TIME);
    Add(text, "InterfaceVersion: %.2f.\r\n", m_Com.m_InterfaceVersion);
    Add(text, "Communication Mode: %u.\r\n", m_Com.m_WrapperMode);
    Add(text, "RxBufferSize: %u.\r\n", s.RxSize);
    Add(text, "RxBufferData: %u.\r\n", static_cast<unsigned>(m_Com.GetRxLen(0)));
    Add(text, "RxTimeOut: %ums.\r\n", s.RxTimeOut);
    Add(text, "TxTimeOut: %ums.\r\n", s.TxTimeOut);
    text += "Communication Mode: ";
    text += LinkName(s.Type);
    // The report is logged in two pieces: the general metrics first, then the settings of every
    // link type, whichever one is in use.
    LogText(LogColour::Grey, text.c_str());

    text = "RS232 DATA:\r\n";
    Add(text, "\tPortNum: %u.\r\n", s.RS232Port);
    // Baud is an index into the baud list, as the speed test uses it, so this prints the index and
    // not a rate.
    Add(text, "\tBaudRate: %u.\r\n", s.Baud);
    // The data size is always printed as 8, not read from the settings.
    Add(text, "\tDataSize: %u.\r\n", 8u);
    Add(text, "\tStopBits: %u.\r\n", s.StopBits);
    Add(text, "\tParity: %u.\r\n", s.Parity);
    text += "USB DATA:\r\n";
    Add(text, "\tUSBDriverVersion: %.2f.\r\n", m_Com.GetUsbDriverVersion(false));
    Add(text, "\tPortNum: %u.\r\n", s.USBPort);
    text += "TCPIP DATA:\r\n";
    // The first octet is held in the top byte. For example, 0x0A000001 prints 10.0.0.1.
    Add(text, "\tIPAddress: %u.%u.%u.%u\r\n", s.IPAddress >> 24, s.IPAddress >> 16 & 0xFF,
        s.IPAddress >> 8 & 0xFF, s.IPAddress & 0xFF);
    Add(text, "\tIPPort: %u.\r\n", s.IPPort);
    text += "\r\n";
    LogText(LogColour::Grey, text.c_str());
}
