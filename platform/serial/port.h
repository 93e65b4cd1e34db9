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

enum class Parity { None, Odd, Even, Keep };
enum class StopBits { One, Two, Keep };

struct Settings {
    uint32_t baud = 9600; // 110 .. 115200
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    bool dtr = false; // line states after configuring
    bool rts = false;
};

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

    // Raw mode, 8 data bits, no flow control, then the given settings.
    // Parity and stop bits given as Keep stay as the port had them. A port
    // without modem lines (a pseudo-terminal) ignores `dtr` and `rts`.
    // Returns 0 or an errno value (EINVAL for a rate termios cannot set).
    int configure(const Settings &settings);
    // The settings now in force (parity and stop bits read back).
    Settings current() const;

    // Total time-outs of one read and one write, in ms. A time-out of 0 does
    // not wait: a read returns what has arrived, a write what fits at once.
    void setTimeouts(uint32_t readMs, uint32_t writeMs);

    // Bytes received and waiting. Returns 0 or an errno value.
    int bytesWaiting(uint32_t &count) const;
    // Reads until `n` bytes came or the read time-out passed; returns the
    // count read (possibly short), or -errno on failure.
    long read(void *buffer, size_t n);
    // Writes all `n` bytes unless the write time-out passes first; returns
    // the count written, or -errno on failure.
    long write(const void *buffer, size_t n);
    // Discards pending received and/or unsent bytes.
    void purge(bool receive, bool transmit);

private:
    int fd_ = -1;
    uint32_t readTimeout_ = 0;
    uint32_t writeTimeout_ = 0;
};

} // namespace serial
