// Opening and closing the link.
#include "QivCom.h"
#include "sys/sys.h"
#include "version/OpenFailure.h"

#include <cerrno>

namespace {

constexpr uint32_t REOPEN_PAUSE_MS = 1000;
constexpr uint16_t REPORT_SWITCH_INDEX = 7;

} // namespace

// Closes any open device and waits a second before reopening, then clears the previous failure
// record so it describes only this attempt. Returns 1 only when the chosen link opened and is
// still open after detection.
int CQivCom::Open() {
    if (HasDevice()) {
        Close();
        SleepPainting(REOPEN_PAUSE_MS);
    }
    int opened = 0;
    m_OpenError = 0;
    m_OpenLink.clear();
    m_Unanswered = false;
    switch (m_Settings.Type) {
    case 1:
        LogText(LogColour::Blue, "Openning RS232 port.\r\n");
        opened = OpenRS232();
        break;
    case 2:
        LogText(LogColour::Blue, "Openning USB port.\r\n");
        // Only the first device found is opened. With none, the failure is recorded as ENODEV
        // against an empty USB path.
        if (UpdateUsbDevices() > 0)
            opened = OpenUSB(m_UsbPaths[0]);
        else {
            m_OpenError = ENODEV;
            m_OpenLink = UsbLinkName("");
        }
        break;
    case 3:
        LogText(LogColour::Blue, "Openning TCP/IP port.\r\n");
        LogText(LogColour::Blue, "Opening TELNET TCPIP connection\r\n");
        opened = OpenTCPIP();
        break;
    default:
        break;
    }
    // m_ReplyTimeOuts is sampled before the version query, so a count that grew means the query
    // went unanswered.
    if (IsOpen() && m_Settings.AutoDetect) {
        uint32_t timeOuts = m_ReplyTimeOuts;
        GetInterfaceVersion();
        if (m_InterfaceVersion >= FRAMED_MIN_VERSION) {
            m_WrapperMode = 1;
            // An interface that left the version unanswered would leave the
            // report switch unanswered too: the open does not wait out a
            // second time-out for it.
            if (!m_BootCode && m_ReplyTimeOuts == timeOuts) {
                static const char command[] = "REPORT BINARY\r";
                WriteWrap(REPORT_SWITCH_INDEX, sizeof command - 1, command);
                Wait4K7(REPORT_SWITCH_INDEX);
            }
            // Discards whatever the interface sent during the switch before the framed exchange
            // begins.
            DumpRx();
            LogText(LogColour::Blue, "Wrapper Mode Enabled.\r\n");
        } else {
            m_WrapperMode = 0;
        }
    }
    // The tray icon follows the open call's own result, which was set before detection could drop
    // the link.
    if (m_pHost && m_pHost->HasFrame() && m_Settings.SysTrayIcon)
        m_pHost->SetTrayIcon(opened ? 1 : -1);
    // Detection can lose the link (a failed transfer closes it), so the
    // result says whether one is open now.
    return opened && IsOpen() ? 1 : 0;
}

// A null settings pointer keeps the current settings. After a failed open the setup is shown, and
// the link state after it is returned.
int CQivCom::OpenEx(const _QivComStruct *settings, int) {
    if (settings)
        m_Settings = *settings;
    if (Open())
        return 1;
    ShowSetup();
    return IsOpen();
}

int CQivCom::Close() {
    // m_Closing marks a close in progress. A close entered again from FailLink, during the
    // framed-mode switch, leaves the flag and the pending box to the outermost close.
    bool outermost = !m_Closing;
    m_Closing = true;
    if (m_InterfaceVersion >= FRAMED_MIN_VERSION)
        SetupWrapperMode(0);
    LogText(LogColour::Blue, "Closing port.\n\r");
    DropPort();
    // The firmware windows and the read-out live only while the link does.
    if (m_pWindows)
        m_pWindows->CloseLinkWindows();
    m_ModulesValid = 0;
    if (outermost) {
        m_Closing = false;
        if (!m_PendingBoxCaption.empty()) {
            // The pending fields are emptied by swap before the box is shown, so the same failure
            // is not shown twice.
            std::string text, caption;
            text.swap(m_PendingBoxText);
            caption.swap(m_PendingBoxCaption);
            Box(text, caption.c_str());
        }
    }
    return 0;
}

// Only drops the port: framed mode is not switched off, the link windows stay, and m_ModulesValid
// keeps its value.
int CQivCom::ClosePort() {
    LogText(LogColour::Blue, "Closing port.\n\r");
    DropPort();
    return 0;
}

bool CQivCom::ReopenForTransfer() {
    if (IsOpen())
        return true;
    // Settings are reloaded from the registry before the link is reopened.
    LoadRegistry();
    if (Open() && IsOpen())
        return true;
    Box("Communication port not opened!", "Request denied", BoxIcon::None);
    return false;
}

int CQivCom::IsOpen() const {
    return HasDevice() || m_pSocket ? 1 : 0;
}

bool CQivCom::IsLinkOpen() const {
    return m_pSocket || HasDevice();
}
