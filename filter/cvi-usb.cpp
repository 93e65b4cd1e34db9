// The port layer: serial ports through the RS-232 functions, port 99
// through the controller's USB driver.
#include "cvi-usb.h"

#include "panel/panel.h"
#include "panel/rs232.h"
#include "sys/sys.h"
#include "usb/device.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The one USB device every function here shares: QivOpenUSB opens it, QivCloseCom on port 99
// closes it, and all reads, writes and driver requests go through it.
usb::Device UsbHandle;
// Each USB read builds its own deadline from this value through TimeOutMs. QivUsbTimeOut changes
// it.
double UsbRxTimeOut = 5.0; // seconds
int UsbVerbose = 1;

void UsbError(const char *title, const char *text) {
    if (UsbVerbose)
        MessagePopup(title, text);
}

// Converts the time-out to milliseconds for a deadline, e.g. 5.0 s gives 5000 ms.
uint32_t TimeOutMs() {
    return static_cast<uint32_t>(UsbRxTimeOut * 1000.0);
}

// Blocks until the device has sent more or the deadline passes.
void WaitForMore(const sys::Deadline &deadline) {
    // With no device open it returns at once instead of waiting.
    if (UsbHandle.isOpen())
        sys::waitReadable(UsbHandle.pollFd(), deadline.remaining());
}

// The driver's receive status for `terminator`; false when the request fails.
bool RxStatus(char terminator, usb::UsbRxStatus &status) {
    // The terminator goes to the driver as a one-byte input. A reply shorter than the whole status
    // struct counts as a failure, as a failed call does.
    uint32_t returned = 0;
    bool ok = UsbHandle.ioctl(usb::IOCTL_USB_GET_RX_STATUS, &terminator, 1, &status, sizeof status, returned);
    if (ok && returned == sizeof status)
        return true;
    UsbError("QivGetRxLen Error", "DeviceIoControl call failed!");
    return false;
}

// Takes `count` bytes the driver already holds; false (and the popup) when
// fewer came.
bool ReadHeld(char *buffer, int count, const char *title) {
    // A read that returns fewer than `count` bytes fails, and the popup reports how many came.
    uint32_t got = 0;
    if (UsbHandle.read(buffer, static_cast<uint32_t>(count), got) && got == static_cast<uint32_t>(count))
        return true;
    char text[80];
    snprintf(text, sizeof text, "Wanted %d bytes, Got %d bytes.", count, static_cast<int>(got));
    UsbError(title, text);
    return false;
}

} // namespace

// ---------------------------------------------------------------- USB

int UsbScan(char path[QIV_USB_PATH_LEN]) {
    // Only the first enumerated device is used. snprintf cuts a longer path so that it still ends
    // in NUL.
    std::vector<std::string> devices = usb::enumerate();
    if (devices.empty())
        return 0;
    snprintf(path, QIV_USB_PATH_LEN, "%s", devices.front().c_str());
    return 1;
}

int QivOpenUSB(void) {
    char path[QIV_USB_PATH_LEN];
    if (!UsbScan(path)) {
        UsbError("QIV USB ERROR", "QIV USB device NOT found!");
        return -100;
    }
    // An open device is closed before the new one opens, never leaked.
    if (int error = UsbHandle.open(path, true)) {
        char text[80];
        snprintf(text, sizeof text, "Error %d: Failed to open USB file handle.", error);
        UsbError("QIV USB Error", text);
        return -100;
    }
    return 0;
}

// A negative count is refused before the cast to uint32_t, where -1 would become 4294967295. The
// popup then reports 0 written.
int QivWrtUSB(const char *buffer, int count) {
    uint32_t written = 0;
    if (count < 0 || !UsbHandle.write(buffer, static_cast<uint32_t>(count), written) ||
        written != static_cast<uint32_t>(count)) {
        char text[80];
        snprintf(text, sizeof text, "Sent %d bytes, Only Wrote %d bytes.", count, static_cast<int>(written));
        UsbError("QivWrtUSB Error", text);
        return -99;
    }
    return count;
}

int GetRxLen(char terminator) {
    // Terminator 0 returns RxCount after a single status request and never waits, even when the
    // count is 0. Otherwise the status is asked again each time more bytes arrive. The deadline is
    // checked after a request, so one last status is read once it has passed.
    sys::Deadline deadline(TimeOutMs());
    for (;;) {
        usb::UsbRxStatus status{};
        if (!RxStatus(terminator, status))
            return -1;
        if (terminator == 0)
            return static_cast<int>(status.RxCount);
        if (status.TermCount != 0)
            return static_cast<int>(status.TermCount);
        if (deadline.expired()) {
            UsbError("QivGetRxLen Error", "Timeout error!");
            return -99;
        }
        WaitForMore(deadline);
    }
}

int QivRdUSB(char *buffer, int count) {
    // GetRxLen(0) does not wait, so this loop waits on its own deadline until `count` bytes are
    // held.
    sys::Deadline deadline(TimeOutMs());
    int len;
    for (;;) {
        len = GetRxLen(0);
        // Marks a short count as failed once the deadline has passed. A failed status request (-1)
        // ends the loop the same way, and both return -99.
        if (deadline.expired() && len < count)
            len = -1;
        if (len >= count || len < 0)
            break;
        WaitForMore(deadline);
    }
    if (len < count) {
        char text[80];
        snprintf(text, sizeof text, "Wanted %d bytes, Got %d bytes.", count, len);
        UsbError("QivRdUSB Get Rx Length Error", text);
        return -99;
    }
    // Reached only when at least `count` bytes are held, so the read takes only bytes the driver
    // already has.
    return ReadHeld(buffer, count, "QivRdUSB Read Error") ? count : -99;
}

int QivRdUSBTerm(char *buffer, int maxCount, int terminator) {
    // Both a driver failure (-1) and a missing terminator (-99) give the time-out popup and -99.
    int len = GetRxLen(static_cast<char>(terminator));
    if (len <= 0) {
        UsbError("QivRdUSBTerm TimeOut", "USB TimeOut");
        return -99;
    }
    // With the terminator at position 300 and maxCount 256, only 256 bytes are read, so the
    // terminator is not among them.
    if (len > maxCount)
        len = maxCount;
    return ReadHeld(buffer, len, "QivRdUSBTerm Read Error") ? len : -99;
}

int QivUsbFlushQ(void) {
    uint32_t returned = 0;
    if (!UsbHandle.ioctl(usb::IOCTL_USB_FLUSH_RX, nullptr, 0, nullptr, 0, returned)) {
        UsbError("QivUsbFlushQ", "Error flushing Rx Buffer.");
        return -1;
    }
    return 0;
}

int QivUsbTimeOut(unsigned long seconds) {
    // The local wait changes even when the driver request below fails.
    UsbRxTimeOut = static_cast<double>(seconds);
    // The driver gets seconds times 10000, e.g. 5 s is sent as 50000.
    uint32_t value = static_cast<uint32_t>(seconds * 10000);
    uint32_t returned = 0;
    if (!UsbHandle.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &value, sizeof value, nullptr, 0, returned)) {
        UsbError("QivUsbTimeOut", "Error setting driver time out value.");
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- ports

int QivOpenComConfig(int port, const char *deviceName, long baud, int parity, int dataBits, int stopBits,
                     int inputQueueSize, int outputQueueSize) {
    if (port == QIV_USB_PORT)
        return QivOpenUSB();
    return OpenComConfig(port, deviceName, baud, parity, dataBits, stopBits, inputQueueSize, outputQueueSize);
}

int QivOpenCom(int port, const char *deviceName) {
    return port == QIV_USB_PORT ? QivOpenUSB() : OpenCom(port, deviceName);
}

int QivCloseCom(int port) {
    if (port != QIV_USB_PORT)
        return CloseCom(port);
    // Taken before close() so the return value can say whether anything was closed.
    bool wasOpen = UsbHandle.isOpen();
    UsbHandle.close();
    return wasOpen ? 1 : 0;
}

int QivComRd(int port, char *buffer, int count) {
    return port == QIV_USB_PORT ? QivRdUSB(buffer, count) : ComRd(port, buffer, count);
}

int QivComRdByte(int port) {
    if (port != QIV_USB_PORT)
        return ComRdByte(port);
    unsigned char byte = 0;
    // An unsigned char byte makes 0xFF come back as 255, never as the negative -99.
    return QivRdUSB(reinterpret_cast<char *>(&byte), 1) == 1 ? byte : -99;
}

int QivComWrt(int port, const char *buffer, int count) {
    return port == QIV_USB_PORT ? QivWrtUSB(buffer, count) : ComWrt(port, buffer, count);
}

int QivComWrtByte(int port, int byte) {
    if (port != QIV_USB_PORT)
        return ComWrtByte(port, byte);
    char b = static_cast<char>(byte & 0xFF);
    int written = QivWrtUSB(&b, 1);
    // One byte went out, so success is 1. A failure passes QivWrtUSB's negative code through.
    return written < 0 ? written : 1;
}

int QivSetComTime(int port, double seconds) {
    if (port != QIV_USB_PORT)
        return SetComTime(port, seconds);
    // The cast truncates, so 2.7 s becomes 2. Zero or a negative value becomes 0.
    return QivUsbTimeOut(seconds > 0 ? static_cast<unsigned long>(seconds) : 0);
}

int QivFlushInQ(int port) {
    return port == QIV_USB_PORT ? QivUsbFlushQ() : FlushInQ(port);
}

int QivFlushOutQ(int port) {
    return port == QIV_USB_PORT ? 0 : FlushOutQ(port);
}

int QivSetCTSMode(int port, int mode) {
    return port == QIV_USB_PORT ? 0 : SetCTSMode(port, mode);
}

int QivSetXMode(int port, int mode) {
    return port == QIV_USB_PORT ? 0 : SetXMode(port, mode);
}

int QivGetInQLen(int port) {
    // Answers at once with the bytes held, or -1 when the status request fails.
    return port == QIV_USB_PORT ? GetRxLen(0) : GetInQLen(port);
}

int QivComRdTerm(int port, char *buffer, int maxCount, int terminator) {
    return port == QIV_USB_PORT ? QivRdUSBTerm(buffer, maxCount, terminator)
                                : ComRdTerm(port, buffer, maxCount, terminator);
}

void QivComSetVerbose(int on) {
    UsbVerbose = on;
}
