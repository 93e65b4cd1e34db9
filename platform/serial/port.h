// A serial port on termios in raw mode, opened by its Windows name ("COM1")
// or by a device path. "COMn" maps to $QIV_COMn when set, else /dev/ttyS(n-1).
// Errors are errno values; sys::errorText turns them into the system's text.
//
// Every wait blocks in poll() on fd(), so a caller that waits for bytes costs
// no processor time and may itself poll fd() with sys::waitReadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace serial {

enum class Parity { None, Odd, Even, Mark, Space, Keep };
enum class StopBits { One, Two, Keep };

struct Settings {
    uint32_t baud = 9600; // 110 .. 115200
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    uint8_t dataBits = 8; // 5 .. 8
    bool dtr = false;     // line states after configuring
    bool rts = false;
    bool hardwareHandshake = false; // CTS/RTS
    bool softwareHandshake = false; // XON/XOFF both ways
};

// Line errors the driver counted. A driver that keeps no counts (a
// pseudo-terminal) never reports any.
struct LineErrors {
    bool inputLost = false; // the driver's receive buffer overflowed
    bool parity = false;
    bool overrun = false; // the UART's receiver was overrun
    bool framing = false;
    bool breakSeen = false;

    bool operator==(const LineErrors &) const = default;
};

// The driver's error counters, as TIOCGICOUNT reports them.
struct LineCounts {
    uint32_t frame = 0, overrun = 0, parity = 0, brk = 0, bufferOverrun = 0;
};
// Which errors happened between two readings of the counters (counters wrap).
LineErrors lineErrorsBetween(const LineCounts &before, const LineCounts &after);

// Whether a port can run at `baud` (one of the standard rates 110 .. 115200).
bool isSupportedRate(uint32_t baud);

// The device path for a port name: "COM3" -> $QIV_COM3 or /dev/ttyS2;
// any other name is taken as a path.
std::string devicePath(const std::string &name);

class Port {
public:
    Port() = default;
    ~Port();
    Port(const Port &) = delete;
    Port &operator=(const Port &) = delete;

    // Opens exclusively: a second open of the same port, from this process or
    // another, fails with EBUSY. Opening an open Port closes it first.
    // Returns 0 or an errno value.
    int open(const std::string &name);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();

    // Raw mode with the given settings. Parity and stop bits given as Keep
    // stay as the port had them. A port without modem lines (a
    // pseudo-terminal) ignores `dtr` and `rts`. Returns 0 or an errno value
    // (EINVAL for a rate termios cannot set or data bits outside 5..8, and
    // then nothing is changed).
    int configure(const Settings &settings);
    // The settings now in force (read back from the terminal).
    Settings current() const;
    // Switch one handshake on or off, leaving every other setting. Return 0
    // or an errno value.
    int setHardwareHandshake(bool on);
    int setSoftwareHandshake(bool on);

    // Total time-outs of one read and one write, in ms. A time-out of 0 does
    // not wait: a read returns what has arrived, a write what fits at once.
    void setTimeouts(uint32_t readMs, uint32_t writeMs);

    // Bytes received and waiting. Returns 0 or an errno value.
    int bytesWaiting(uint32_t &count) const;
    // Bytes written but not yet sent by the driver. A pseudo-terminal hands
    // every byte on at once, so it always reports 0. Returns 0 or an errno.
    int bytesToSend(uint32_t &count) const;
    // Blocks in poll() until at least `n` bytes (1 .. 255) are received and
    // waiting or `timeoutMs` passes, without taking any of them. `count` is
    // the number waiting at the end. Returns 0 when `n` were reached,
    // ETIMEDOUT when not, EIO when the line hung up first, EINVAL for an `n`
    // outside 1 .. 255, or another errno value.
    int waitForBytes(uint32_t n, uint32_t timeoutMs, uint32_t &count);
    // Reads until `n` bytes came or the read time-out passed; returns the
    // count read (possibly short), or -errno on failure.
    long read(void *buffer, size_t n);
    // Reads what has arrived, up to `n`, in one system call without waiting,
    // whatever the read time-out. Returns the count (0 when nothing has
    // arrived, and on a line that hung up), or -errno on failure.
    long readNow(void *buffer, size_t n);
    // Reads until `terminator` came, `n` bytes are stored or the read
    // time-out passed. The terminator is taken from the line but not stored
    // or counted. Returns the count stored, or -errno when the first read
    // failed; `terminated` tells whether the terminator came.
    long readUntil(void *buffer, size_t n, uint8_t terminator, bool &terminated);
    // Writes all `n` bytes unless the write time-out passes first; returns
    // the count written, or -errno on failure.
    long write(const void *buffer, size_t n);
    // Discards pending received and/or unsent bytes.
    void purge(bool receive, bool transmit);
    // The line errors since the last call (or since the open).
    LineErrors takeLineErrors();

private:
    int fd_ = -1;
    LineCounts counts_;
    uint32_t readTimeout_ = 0;
    uint32_t writeTimeout_ = 0;
};

} // namespace serial
