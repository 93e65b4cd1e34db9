// The controller's USB driver. A device is a node in $QIV_USB_DIR (default
// /run/qiv/usb): a Unix stream socket (the simulated controller serves one)
// or a character device (a real controller through a udev rule). For a
// socket this layer keeps the driver's receive buffer itself, so that the
// receive-status code sees what the driver would hold. The driver's version
// text comes from the file NODE.version beside the node when there is one
// (one that cannot be read fails the request), else it is this layer's own
// version. Tests inject the faults a socket cannot produce (usb/faults.h). Opens of a socket node lock the
// file NODE.lock beside it (created on first use); opens of a character device lock the device itself. Errors
// are errno values; sys::errorText turns them into the system's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace usb {

// The device interface class of the controller's driver.
inline constexpr const char *QIV_GUID = "{6E2A9C14-3B7F-4D21-8E5A-C0F47B19D362}";

inline constexpr uint32_t IOCTL_USB_SET_TIMEOUT = 0x222000;
inline constexpr uint32_t IOCTL_USB_GET_RX_STATUS = 0x222004;
inline constexpr uint32_t IOCTL_USB_GET_DRIVER_VERSION = 0x222008;
inline constexpr uint32_t IOCTL_USB_FLUSH_RX = 0x22200C;

// What IOCTL_USB_GET_RX_STATUS returns: 16 bytes.
struct UsbRxStatus {
    uint32_t RxCount;   // bytes waiting
    uint32_t Reserved;  // not read by any program
    uint32_t LfCount;   // 1-based position of the first LF, 0 if none
    uint32_t TermCount; // 1-based position of the terminator given as input, 0 if none
};
static_assert(sizeof(UsbRxStatus) == 16);

// The folder that holds the device nodes.
std::string deviceFolder();

// The device paths of the interfaces of `guid` that are present, in a
// stable order (by name, numbers compared by value, so "qiv2" before
// "qiv10"). Only sockets and character devices count; other files in the
// folder are not devices. Only QIV_GUID has devices.
std::vector<std::string> enumerate(const char *guid = QIV_GUID);

class Device {
public:
    Device() = default;
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // The driver's time-out until IOCTL_USB_SET_TIMEOUT sets another.
    static constexpr uint32_t defaultTimeoutMs = 5000;
    // The most received bytes the driver holds; more stay in the link until
    // they are read.
    static constexpr size_t receiveCapacity = 65536;

    // Opens the device; `shared` allows other shared opens, otherwise any
    // second open, in this process or another, fails with EBUSY (as does an
    // exclusive open while a shared one is held). Opening an open Device
    // closes it first. The connect to a socket node waits no longer than
    // timeout() and then fails with ETIMEDOUT. Returns 0 or an errno value.
    int open(const std::string &path, bool shared);
    bool isOpen() const { return fd_ >= 0; }
    // Closes the device; it is closed afterwards whatever the result. Returns
    // 0, or the errno value of a close that failed.
    int close();

    // The descriptor to poll() on while waiting for received bytes. Bytes
    // the layer already holds do not wake it: see held().
    int pollFd() const { return fd_; }
    // Received bytes this layer holds and a read takes without the link.
    size_t held() const { return pending_.size(); }

    // Reads `n` bytes, blocking until they came or the driver's time-out
    // passed. Returns false on time-out or failure, with `got` holding the
    // partial count and lastError() the reason (ETIMEDOUT on time-out).
    bool read(void *buffer, uint32_t n, uint32_t &got);
    // Writes all bytes. False when the peer is gone (EPIPE), or ETIMEDOUT
    // when the device takes nothing within the driver's time-out.
    bool write(const void *data, uint32_t n, uint32_t &written);
    // The driver's control codes, as DeviceIoControl would take them:
    //  SET_TIMEOUT     in: one u32 (ms); out: optional, left alone.
    //  GET_RX_STATUS   in: optional, its first byte is the terminator;
    //                  out: UsbRxStatus (EINVAL when shorter than 16 bytes).
    //                  Fails with ENODEV once the peer has gone.
    //  GET_DRIVER_VERSION  out: the text, cut to the buffer, no NUL; fails
    //                  with the system's error when the look-up of
    //                  NODE.version fails other than for its absence, or it
    //                  cannot be opened, examined or read; with EISDIR for a
    //                  folder and EINVAL for anything else that is not a
    //                  plain file (a pipe, a terminal, a device). Such a
    //                  file found by its name is not opened; one put in the
    //                  file's place between that look and the open is opened,
    //                  without waiting for a writer and without becoming the
    //                  process's terminal, and refused then.
    //  FLUSH_RX        no buffers; drops what the driver holds.
    // Any other code fails with ENOTTY. `returned` is the output length.
    bool ioctl(uint32_t code, const void *in, uint32_t inLength, void *out, uint32_t outLength,
               uint32_t &returned);
    int lastError() const { return error_; }

    // The driver's time-out in ms (0 means wait forever): it bounds reads,
    // writes and the connect of an open. It belongs to this Device, not to
    // one open of it, so a close keeps it for the next open.
    uint32_t timeout() const { return timeoutMs_; }

private:
    bool fail(int error);
    bool drain();
    // Moves up to `n` held bytes to `out`; returns the count.
    size_t take(uint8_t *out, size_t n);

    int fd_ = -1;
    int lockFd_ = -1; // the lock file of a socket node
    bool socket_ = false;
    bool gone_ = false; // the peer closed the link
    int error_ = 0;
    uint32_t timeoutMs_ = defaultTimeoutMs;
    std::string path_;
    std::vector<uint8_t> pending_; // the driver's receive buffer
};

} // namespace usb
