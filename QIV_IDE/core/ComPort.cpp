/*
 * The IDE's link to the controller over RS-232, USB or TCP/IP. Open picks the transport from the
 * settings' Type and keeps one owned handle. On serial and TCP/IP, Pull moves bytes into the fixed
 * ring and Read drains it; on USB, the driver reports counts and is read directly. GetRxStatus
 * looks at the link, WaitFor repeats that look around WaitForInput until a deadline, and ReadLine
 * takes a measured line out. A failed transfer goes through FailTransfer, which closes every
 * handle, marks the running Operation lost, shows one box and calls the lost hook; after that,
 * Write and the USB Read return 0 without another box.
 */
#include "ComPort.h"

#include "net/socket.h"
#include "serial/port.h"
#include "sys/sys.h"
#include "usb/device.h"
#include "version/OpenFailure.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace {

// Sent to the USB driver once per open through its set-timeout control call; the call's result is
// not checked.
constexpr uint32_t kUsbDriverTimeout = 1000;

// Takes the settings by reference: an unknown baud index (BaudRateOfIndex gives 0) opens at 9600
// and also rewrites the stored index to 5, not just this open's copy.
serial::Settings serialSettings(_IdeComStruct &s) {
    serial::Settings out;
    out.baud = BaudRateOfIndex(s.Baud);
    if (out.baud == 0) {
        out.baud = 9600;
        s.Baud = 5;
    }
    // Only 0, 1 and 2 are mapped; any other parity value gives Keep, as any stop-bit value other
    // than 1 or 2 does below.
    out.parity = s.Parity == 0   ? serial::Parity::None
                 : s.Parity == 1 ? serial::Parity::Odd
                 : s.Parity == 2 ? serial::Parity::Even
                                 : serial::Parity::Keep;
    out.stopBits = s.StopBits == 1   ? serial::StopBits::One
                   : s.StopBits == 2 ? serial::StopBits::Two
                                     : serial::StopBits::Keep;
    out.dtr = false;
    out.rts = false;
    return out;
}

// True when the port reports a hang-up or an error and nothing is left to
// read: its controller is gone (a serial adapter unplugged, a pseudo-terminal
// or a socket closed by its peer) and nothing will ever come again.
template <class Port> bool peerGone(Port &port) {
    // A zero time-out makes poll only report the current state, never block; POLLRDHUP is
    // Linux-only.
    pollfd p{port.fd(), POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) != 1 || !(p.revents & (POLLHUP | POLLERR | POLLRDHUP)))
        return false;
    uint32_t waiting = 0;
    // While bytes are still queued the peer does not count as gone, so those bytes are read before
    // the link is closed.
    return port.bytesWaiting(waiting) != 0 || waiting == 0;
}

} // namespace

// Defaults go in first, so any field the stored settings leave alone keeps its default.
CComPort::CComPort() {
    SetDefaults();
    LoadIdeComSettings(m_Settings);
}

CComPort::~CComPort() = default;

void CComPort::SetDefaults() {
    m_Settings = IdeComDefaults();
}

BoxAnswer CComPort::Box(const std::string &text, const std::string &caption, BoxButtons buttons,
                        BoxIcon icon) {
    return box_.ask(text, caption, buttons, icon);
}

// Close runs first so a reopen never leaves an old handle behind. m_OpenType and m_OpenLink record
// what was tried, which OpenFailure still reports after the setup dialog changes Type. An unknown
// Type opens nothing and counts as a failure.
int CComPort::Open() {
    Close();
    m_OpenError = 0;
    m_OpenType = m_Settings.Type;
    m_OpenLink.clear();
    int opened = 0;
    switch (m_Settings.Type) {
    case LINK_RS232:
        opened = OpenSerial();
        break;
    case LINK_USB:
        opened = OpenUsb();
        break;
    case LINK_TCPIP:
        opened = OpenTcpip();
        break;
    default:
        break;
    }
    m_OpenFailed = !opened;
    return opened;
}

std::string CComPort::OpenFailure() const {
    return m_OpenFailed ? OpenFailureText(m_OpenType, m_OpenLink, m_OpenError) : std::string();
}

// The int is ignored and a null `settings` keeps the current ones. The result reflects IsOpen
// after the setup hook, so a link the dialog opened counts as success.
int CComPort::OpenEx(const _IdeComStruct *settings, int) {
    if (settings)
        m_Settings = *settings;
    if (Open())
        return 1;
    ShowSetup();
    return IsOpen() ? 1 : 0;
}

void CComPort::ShowSetup() {
    if (showSetup_)
        showSetup_();
}

int CComPort::OpenSerial() {
    // COM1 to COM4 only: every other number opens COM1.
    unsigned n = m_Settings.RS232Port >= 2 && m_Settings.RS232Port <= 4 ? m_Settings.RS232Port : 1;
    auto port = std::make_unique<serial::Port>();
    std::string name = "COM" + std::to_string(n);
    // Named before the open, so a failed open or configure still reports the link; the error code
    // goes to m_OpenError.
    m_OpenLink = SerialLinkName(name);
    if ((m_OpenError = port->open(name)) != 0)
        return 0;
    if ((m_OpenError = port->configure(serialSettings(m_Settings))) != 0)
        return 0;
    port->setTimeouts(m_Settings.RxTimeOut, m_Settings.TxTimeOut);
    // The port is stored only after open and configure both succeed; on an earlier return the
    // local pointer closes it.
    m_Serial = std::move(port);
    return 1;
}

// When more than kMaxUsbPaths devices are found, the first 127 are kept.
uint32_t CComPort::FindUsbDevices() {
    m_UsbPaths = usb::enumerate(usb::QIV_GUID);
    if (m_UsbPaths.size() > kMaxUsbPaths)
        m_UsbPaths.resize(kMaxUsbPaths);
    return static_cast<uint32_t>(m_UsbPaths.size());
}

// Only the first device found is tried. With none, ENODEV and an empty path name the failure.
int CComPort::OpenUsb() {
    if (FindUsbDevices() == 0) {
        m_OpenError = ENODEV;
        m_OpenLink = UsbLinkName("");
        return 0;
    }
    m_OpenLink = UsbLinkName(m_UsbPaths[0]);
    auto device = std::make_unique<usb::Device>();
    // Unlike the serial open, a failed device open also shows a box here.
    if (int error = device->open(m_UsbPaths[0], false); error != 0) {
        m_OpenError = error;
        Box(sys::errorText(error), "Failed to open Device", BoxButtons::Ok, BoxIcon::Error);
        return 0;
    }
    uint32_t timeout = kUsbDriverTimeout, returned = 0;
    device->ioctl(usb::IOCTL_USB_SET_TIMEOUT, &timeout, sizeof timeout, &timeout, sizeof timeout, returned);
    m_Usb = std::move(device);
    return 1;
}

// Every handle is released, but the return value depends only on the current Type: 1 for USB or
// TCP/IP, 0 otherwise.
int CComPort::Close() {
    // Whatever is open goes, whatever Type says now: a Type changed by the
    // setup dialog must not leave a handle or socket behind.
    m_Serial.reset();
    m_Usb.reset();
    m_pSocket.reset();
    switch (m_Settings.Type) {
    case LINK_USB:
    case LINK_TCPIP:
        return 1;
    default:
        return 0;
    }
}

bool CComPort::IsOpen() const {
    return m_Serial || m_Usb || m_pSocket;
}

void CComPort::FailTransfer(int error, const char *caption) {
    // Close first, so that the box cannot lead to a second failure report.
    Close();
    // The lost flag is set only inside an Operation, so outside one a later USB write to the
    // closed device shows its own box.
    if (m_Operations > 0)
        m_LostInOperation = true;
    Box(sys::errorText(error), caption, BoxButtons::Ok, BoxIcon::Error);
    if (lost_)
        lost_();
}

int CComPort::Write(const char *data, uint32_t len) {
    // The operation has been told that its link is gone: no box per write.
    if (m_LostInOperation)
        return 0;
    switch (m_Settings.Type) {
    case LINK_RS232: {
        if (!m_Serial)
            return 0;
        // A serial write error becomes 0 with no box and no close; only USB write failures close
        // the link.
        long n = m_Serial->write(data, len);
        return n < 0 ? 0 : static_cast<int>(n);
    }
    case LINK_USB: {
        if (!m_Usb) {
            Box("USB OUT Device closed.", "Failed to write to Device", BoxButtons::Ok, BoxIcon::Error);
            return 0;
        }
        if (len == 0)
            return 0;
        uint32_t written = 0;
        if (!m_Usb->write(data, len, written))
            FailTransfer(m_Usb->lastError(), "Closing Device! Failed to write Device");
        return static_cast<int>(written);
    }
    case LINK_TCPIP:
        return m_pSocket ? static_cast<int>(m_pSocket->send(data, len)) : 0;
    default:
        return 0;
    }
}

int CComPort::WriteString(const char *text) {
    return Write(text, static_cast<uint32_t>(std::char_traits<char>::length(text)));
}

// Does not check for room: Pull limits n to free = kRingSize - 1 - count, so one slot always stays
// empty and head == tail means empty. E.g. head 10, tail 20: count = (10 + 8192 - 20) % 8192 =
// 8182, free = 9.
void CComPort::RingAppend(const uint8_t *data, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        m_RxBuffer[m_RxHead] = data[i];
        m_RxHead = (m_RxHead + 1) % kRingSize;
    }
}

void CComPort::Pull() {
    // Free space is taken once, before anything is read, and bounds both branches.
    uint32_t free = kRingSize - 1 - RingCount();
    if (m_Settings.Type == LINK_RS232 && m_Serial) {
        uint32_t waiting = 0;
        int error = m_Serial->bytesWaiting(waiting);
        if (error != 0 || waiting == 0) {
            if (peerGone(*m_Serial))
                FailTransfer(error ? error : EIO, "Closing Device! Failed to read Device");
            return;
        }
        // All or nothing: a batch that does not fit waits in the port.
        if (free < waiting)
            return;
        // waiting ≤ free < kRingSize here, so the read fits m_PullBuffer.
        long n = m_Serial->read(m_PullBuffer.data(), waiting);
        if (n < 0) {
            FailTransfer(static_cast<int>(-n), "Closing Device! Failed to read Device");
            return;
        }
        RingAppend(m_PullBuffer.data(), static_cast<uint32_t>(n));
    } else if (m_Settings.Type == LINK_TCPIP && m_pSocket) {
        uint32_t waiting = 0;
        int error = m_pSocket->bytesWaiting(waiting);
        if (error != 0 || waiting == 0) {
            if (peerGone(*m_pSocket))
                FailTransfer(error ? error : ECONNRESET, "Closing Device! Failed to read Device");
            return;
        }
        if (free == 0)
            return;
        // Take what fits; the rest stays in the socket for the next pull, so
        // that a long transfer never stalls on a nearly full ring.
        long n = m_pSocket->receive(m_PullBuffer.data(), std::min(waiting, free), 0);
        // A receive that returns 0 or less adds nothing; a closed peer is caught by the
        // bytesWaiting check on the next pull.
        if (n > 0)
            RingAppend(m_PullBuffer.data(), static_cast<uint32_t>(n));
    }
}

// A failed or short status reply closes the link, using EIO when the device gives no error code.
bool CComPort::UsbStatus(uint8_t terminator, uint32_t &count, uint32_t &lf, uint32_t &term) {
    count = lf = term = 0;
    if (!m_Usb)
        return false;
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    if (!m_Usb->ioctl(usb::IOCTL_USB_GET_RX_STATUS, &terminator, 1, &status, sizeof status, returned) ||
        returned != sizeof status) {
        FailTransfer(m_Usb->lastError() ? m_Usb->lastError() : EIO,
                     "Closing Device! Failed to read device length!");
        return false;
    }
    count = status.RxCount;
    lf = status.LfCount;
    term = status.TermCount;
    return true;
}

uint32_t CComPort::GetRxLen(uint8_t c) {
    RxStatus status = GetRxStatus(c);
    return c == 0 ? status.count : status.position;
}

// The hook runs only while a link is open, before the look.
CComPort::RxStatus CComPort::GetRxStatus(uint8_t c) {
    if (pullHook_ && IsOpen())
        pullHook_(LinkFd());
    switch (m_Settings.Type) {
    case LINK_USB: {
        uint32_t count, lf, term;
        if (!UsbStatus(c, count, lf, term))
            return {0, 0};
        // For '\n' the driver's LF count is returned, and its terminator count for any other byte.
        return {count, c == 0 ? 0 : c == '\n' ? lf : term};
    }
    case LINK_RS232:
    case LINK_TCPIP: {
        Pull();
        uint32_t count = RingCount();
        // The scan starts at the tail and is 1-based. E.g. '\n' at the second waiting byte gives
        // position 2, whatever the slot index after wrap-around.
        if (c != 0)
            for (uint32_t i = 0; i < count; ++i)
                if (m_RxBuffer[(m_RxTail + i) % kRingSize] == c)
                    return {count, i + 1};
        return {count, 0};
    }
    default:
        return {0, 0};
    }
}

// Serial and TCP/IP reads only drain the ring and never pull, so callers look (GetRxLen/WaitFor)
// before reading.
uint32_t CComPort::Read(char *buf, uint32_t n, bool terminate) {
    uint32_t got = 0;
    switch (m_Settings.Type) {
    case LINK_USB:
        if (!m_Usb) {
            if (m_LostInOperation)
                return 0;
            Box("USB Read.", "Failed to read to Device", BoxButtons::Ok, BoxIcon::Error);
            return 0;
        }
        if (n > 0 && !m_Usb->read(buf, n, got)) {
            FailTransfer(m_Usb->lastError(), "Closing Device! Failed to read Device");
            // The partial count is returned without a terminating NUL, even with `terminate`.
            return got;
        }
        break;
    case LINK_RS232:
    case LINK_TCPIP:
        got = std::min(n, RingCount());
        for (uint32_t i = 0; i < got; ++i) {
            buf[i] = static_cast<char>(m_RxBuffer[m_RxTail]);
            m_RxTail = (m_RxTail + 1) % kRingSize;
        }
        break;
    default:
        return 0;
    }
    if (terminate)
        buf[got] = '\0';
    return got;
}

// Serial purges both directions of the port and empties the ring. USB reads and drops what the
// driver reports. TCP/IP empties only the ring, so bytes still in the socket stay.
void CComPort::DumpRx() {
    switch (m_Settings.Type) {
    case LINK_RS232:
        if (m_Serial)
            m_Serial->purge(true, true);
        m_RxHead = m_RxTail = 0;
        break;
    case LINK_USB: {
        uint32_t waiting = GetRxLen(0);
        if (waiting != 0) {
            std::vector<char> drop(waiting);
            Read(drop.data(), waiting, false);
        }
        break;
    }
    case LINK_TCPIP:
        m_RxHead = m_RxTail = 0;
        break;
    default:
        break;
    }
}

int CComPort::LinkFd() const {
    return m_Serial ? m_Serial->fd() : m_Usb ? m_Usb->pollFd() : m_pSocket ? m_pSocket->fd() : -1;
}

// Returns true whenever a descriptor exists, whether it became readable or the wait timed out;
// WaitFor's deadline ends the loop.
bool CComPort::WaitForInput(uint32_t ms) {
    int fd = LinkFd();
    if (fd < 0)
        return false;
    if (sys::waitReadable(fd, ms) != 1)
        return true;
    switch (PullStall()) {
    case Stall::Full:
        // Readable, yet nothing more can be taken until a read makes room,
        // and nobody reads during a wait: the rest of the wait is spent here.
        sys::Sleep(ms);
        break;
    case Stall::HungUp:
        sys::Sleep(1); // the next pull sees the peer gone and closes the link
        break;
    case Stall::None:
        break;
    }
    return true;
}

// A socket that polls readable yet has nothing waiting, or whose count fails, counts as hung up; a
// serial count error counts as no stall.
CComPort::Stall CComPort::PullStall() const {
    uint32_t waiting = 0;
    uint32_t free = kRingSize - 1 - RingCount();
    if (m_pSocket) {
        if (m_pSocket->bytesWaiting(waiting) != 0 || waiting == 0)
            return Stall::HungUp;
        return free == 0 ? Stall::Full : Stall::None;
    }
    if (m_Serial)
        return m_Serial->bytesWaiting(waiting) == 0 && waiting > free ? Stall::Full : Stall::None;
    if (m_Usb)
        return m_Usb->held() >= usb::Device::receiveCapacity ? Stall::Full : Stall::None;
    return Stall::None;
}

uint32_t CComPort::Wait4LF(uint32_t ms) {
    return WaitFor('\n', ms);
}

uint32_t CComPort::WaitRx(uint32_t ms) {
    return WaitFor(0, ms);
}

// With ms 0 it returns 0 without looking. Otherwise it looks, then waits the remaining time, until
// the look finds something, the deadline passes, or no descriptor is left because the link closed.
uint32_t CComPort::WaitFor(uint8_t c, uint32_t ms) {
    if (ms == 0)
        return 0;
    sys::Deadline deadline(ms);
    for (;;) {
        if (uint32_t r = GetRxLen(c))
            return r;
        if (deadline.expired() || !WaitForInput(deadline.remaining()))
            return 0;
    }
}

// Reads exactly lfPos bytes in chunks of up to 512 and stops early if a read gets nothing. E.g.
// lfPos 700, keep 100: the first 512 bytes keep 100 characters and the next 188 are dropped.
std::string CComPort::ReadLine(uint32_t lfPos, size_t keep) {
    std::string line;
    char chunk[512];
    while (lfPos > 0) {
        uint32_t n = std::min<uint32_t>(lfPos, sizeof chunk);
        uint32_t got = Read(chunk, n, false);
        if (got == 0)
            break;
        size_t room = keep > line.size() ? keep - line.size() : 0;
        line.append(chunk, std::min<size_t>(room, got));
        lfPos -= got;
    }
    return line;
}
