#include "serial/port.h"
#include "serial/terminal_settings.h"

#include "sys/sys.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial {
namespace {

// The number n of a Windows port name "COMn" (any case), 0 when it is none.
unsigned comNumber(const std::string &name) {
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    unsigned n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        n = n * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return n;
}

// Blocks until `events` happen on `fd` or the deadline passes; returns the
// events seen (with POLLHUP and POLLERR), 0 on time-out or failure.
short waitFor(int fd, short events, const sys::Deadline &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, static_cast<int>(std::min<uint32_t>(deadline.remaining(), 0x7FFFFFFF)));
        if (r > 0)
            return p.revents;
        if (r == 0 || errno != EINTR)
            return 0;
    }
}

// Moves `n` bytes with `step` (a non-blocking read or write of the rest from
// an offset), waiting in poll() for `events` until the time-out passes or
// `finished` says the transfer is complete. Returns the count moved, or
// -errno when a step failed before any moved.
template <typename Step, typename Finished>
long transfer(int fd, size_t n, short events, uint32_t timeoutMs, Step step, Finished finished) {
    size_t done = 0;
    bool hungUp = false;
    sys::Deadline deadline(timeoutMs);
    while (done < n) {
        ssize_t r = step(done);
        if (r > 0)
            done += static_cast<size_t>(r);
        if (finished())
            break;
        if (r > 0)
            continue;
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN)
            return done ? static_cast<long>(done) : -errno;
        // In raw mode with VMIN 0 an empty read returns 0 rather than EAGAIN;
        // only poll tells that from a hang-up, after which the descriptor
        // stays ready and waiting on it would spin until the deadline.
        if (hungUp)
            return done ? static_cast<long>(done) : -EIO;
        if (deadline.expired())
            break;
        short seen = waitFor(fd, events, deadline);
        if (seen == 0)
            break;
        hungUp = seen & (POLLHUP | POLLERR);
    }
    return static_cast<long>(done);
}

template <typename Step> long transfer(int fd, size_t n, short events, uint32_t timeoutMs, Step step) {
    return transfer(fd, n, events, timeoutMs, step, [] { return false; });
}

LineCounts readCounts(int fd) {
    serial_icounter_struct c{};
    if (::ioctl(fd, TIOCGICOUNT, &c) != 0)
        return {};
    return {static_cast<uint32_t>(c.frame), static_cast<uint32_t>(c.overrun), static_cast<uint32_t>(c.parity),
            static_cast<uint32_t>(c.brk), static_cast<uint32_t>(c.buf_overrun)};
}

// The length of the input (FIONREAD) or output (TIOCOUTQ) queue.
int queueLength(int fd, unsigned long request, uint32_t &count) {
    int n = 0;
    if (::ioctl(fd, request, &n) != 0) {
        count = 0;
        return errno;
    }
    count = static_cast<uint32_t>(n);
    return 0;
}

// Sets or clears `flags` in one of the terminal's flag words.
int changeFlags(int fd, tcflag_t termios::*word, tcflag_t flags, bool on) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return errno;
    t.*word = on ? t.*word | flags : t.*word & ~flags;
    return ::tcsetattr(fd, TCSANOW, &t) == 0 ? 0 : errno;
}

} // namespace

LineErrors lineErrorsBetween(const LineCounts &before, const LineCounts &after) {
    LineErrors e;
    e.inputLost = after.bufferOverrun != before.bufferOverrun;
    e.parity = after.parity != before.parity;
    e.overrun = after.overrun != before.overrun;
    e.framing = after.frame != before.frame;
    e.breakSeen = after.brk != before.brk;
    return e;
}

std::string devicePath(const std::string &name) {
    unsigned n = comNumber(name);
    if (n == 0)
        return name;
    const char *mapped = std::getenv(("QIV_COM" + std::to_string(n)).c_str());
    if (mapped && *mapped)
        return mapped;
    return "/dev/ttyS" + std::to_string(n - 1);
}

Port::~Port() {
    close();
}

int Port::open(const std::string &name) {
    close();
    int fd = ::open(devicePath(name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // TIOCEXCL alone does not stop root, nor a second open in this process
    // that got in before it; the lock on the open file does both.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return error;
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    counts_ = readCounts(fd);
    return 0;
}

void Port::close() {
    if (fd_ < 0)
        return;
    // The exclusive flag outlives this descriptor while the other side of a
    // pseudo-terminal stays open, so clear it before letting go.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

int Port::configure(const Settings &settings) {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return errno;
    if (int error = applySettings(t, settings))
        return error;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return errno;

    // Pseudo-terminals have no modem lines; there is nothing to drive then.
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
        lines = settings.dtr ? lines | TIOCM_DTR : lines & ~TIOCM_DTR;
        lines = settings.rts ? lines | TIOCM_RTS : lines & ~TIOCM_RTS;
        if (::ioctl(fd_, TIOCMSET, &lines) != 0)
            return errno;
    }
    return 0;
}

Settings Port::current() const {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return {};
    Settings s = settingsOf(t);
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
        s.dtr = lines & TIOCM_DTR;
        s.rts = lines & TIOCM_RTS;
    }
    return s;
}

int Port::setHardwareHandshake(bool on) {
    return changeFlags(fd_, &termios::c_cflag, CRTSCTS, on);
}

int Port::setSoftwareHandshake(bool on) {
    return changeFlags(fd_, &termios::c_iflag, IXON | IXOFF, on);
}

void Port::setTimeouts(uint32_t readMs, uint32_t writeMs) {
    readTimeout_ = readMs;
    writeTimeout_ = writeMs;
}

int Port::bytesWaiting(uint32_t &count) const {
    return queueLength(fd_, FIONREAD, count);
}

int Port::bytesToSend(uint32_t &count) const {
    return queueLength(fd_, TIOCOUTQ, count);
}

int Port::waitForBytes(uint32_t n, uint32_t timeoutMs, uint32_t &count) {
    count = 0;
    if (n < 1 || n > 255)
        return EINVAL;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return errno;
    // With VTIME 0 the terminal reports the descriptor readable only once
    // VMIN bytes are queued, so poll() sleeps until all `n` are there instead
    // of waking on every byte. Reads stay non-blocking (O_NONBLOCK), and
    // VMIN goes back to 0 before returning.
    const termios saved = t;
    t.c_cc[VMIN] = static_cast<cc_t>(n);
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return errno;
    sys::Deadline deadline(timeoutMs);
    int result = 0;
    for (;;) {
        if ((result = bytesWaiting(count)) != 0 || count >= n)
            break;
        if (deadline.expired()) {
            result = ETIMEDOUT;
            break;
        }
        short seen = waitFor(fd_, POLLIN, deadline);
        if (seen & (POLLHUP | POLLERR)) {
            result = bytesWaiting(count) == 0 && count >= n ? 0 : EIO;
            break;
        }
    }
    ::tcsetattr(fd_, TCSANOW, &saved);
    return result;
}

long Port::read(void *buffer, size_t n) {
    auto *out = static_cast<char *>(buffer);
    return transfer(fd_, n, POLLIN, readTimeout_,
                    [&](size_t done) { return ::read(fd_, out + done, n - done); });
}

long Port::readNow(void *buffer, size_t n) {
    for (;;) {
        ssize_t r = ::read(fd_, buffer, n);
        if (r >= 0)
            return r;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            return -errno;
    }
}

long Port::readUntil(void *buffer, size_t n, uint8_t terminator, bool &terminated) {
    auto *out = static_cast<uint8_t *>(buffer);
    terminated = false;
    // One byte at a time, so that nothing after the terminator leaves the
    // driver's queue.
    long stored = transfer(
        fd_, n, POLLIN, readTimeout_,
        [&](size_t done) -> ssize_t {
            uint8_t byte;
            ssize_t r = ::read(fd_, &byte, 1);
            if (r != 1)
                return r;
            if (byte == terminator) {
                terminated = true;
                return 0;
            }
            out[done] = byte;
            return 1;
        },
        [&] { return terminated; });
    return stored;
}

long Port::write(const void *buffer, size_t n) {
    const auto *in = static_cast<const char *>(buffer);
    return transfer(fd_, n, POLLOUT, writeTimeout_,
                    [&](size_t done) { return ::write(fd_, in + done, n - done); });
}

void Port::purge(bool receive, bool transmit) {
    if (receive && transmit)
        ::tcflush(fd_, TCIOFLUSH);
    else if (receive)
        ::tcflush(fd_, TCIFLUSH);
    else if (transmit)
        ::tcflush(fd_, TCOFLUSH);
}

LineErrors Port::takeLineErrors() {
    LineCounts now = readCounts(fd_);
    LineErrors errors = lineErrorsBetween(counts_, now);
    counts_ = now;
    return errors;
}

} // namespace serial
