#include "serial/port.h"

#include "sys/sys.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial {
namespace {

struct Rate {
    uint32_t baud;
    speed_t speed;
};

constexpr Rate rates[] = {{110, B110},     {300, B300},     {600, B600},      {1200, B1200},
                          {2400, B2400},   {4800, B4800},   {9600, B9600},    {19200, B19200},
                          {38400, B38400}, {57600, B57600}, {115200, B115200}};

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
// an offset), waiting in poll() for `events` until the time-out passes.
// Returns the count moved, or -errno when a step failed before any moved.
template <typename Step> long transfer(int fd, size_t n, short events, uint32_t timeoutMs, Step step) {
    size_t done = 0;
    bool hungUp = false;
    sys::Deadline deadline(timeoutMs);
    while (done < n) {
        ssize_t r = step(done);
        if (r > 0) {
            done += static_cast<size_t>(r);
            continue;
        }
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

} // namespace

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
    const Rate *rate = std::find_if(std::begin(rates), std::end(rates),
                                    [&](const Rate &r) { return r.baud == settings.baud; });
    if (rate == std::end(rates))
        return EINVAL;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return errno;
    const tcflag_t before = t.c_cflag;
    cfmakeraw(&t);
    t.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | PARODD);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    switch (settings.parity) {
    case Parity::None:
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    case Parity::Keep:
        t.c_cflag |= before & (PARENB | PARODD);
        break;
    }
    switch (settings.stopBits) {
    case StopBits::One:
        break;
    case StopBits::Two:
        t.c_cflag |= CSTOPB;
        break;
    case StopBits::Keep:
        t.c_cflag |= before & CSTOPB;
        break;
    }
    cfsetispeed(&t, rate->speed);
    cfsetospeed(&t, rate->speed);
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
    Settings s;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return s;
    speed_t speed = cfgetospeed(&t);
    for (const Rate &r : rates)
        if (r.speed == speed)
            s.baud = r.baud;
    if (t.c_cflag & PARENB)
        s.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    s.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) == 0) {
        s.dtr = lines & TIOCM_DTR;
        s.rts = lines & TIOCM_RTS;
    }
    return s;
}

void Port::setTimeouts(uint32_t readMs, uint32_t writeMs) {
    readTimeout_ = readMs;
    writeTimeout_ = writeMs;
}

int Port::bytesWaiting(uint32_t &count) const {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) {
        count = 0;
        return errno;
    }
    count = static_cast<uint32_t>(n);
    return 0;
}

long Port::read(void *buffer, size_t n) {
    auto *out = static_cast<char *>(buffer);
    return transfer(fd_, n, POLLIN, readTimeout_,
                    [&](size_t done) { return ::read(fd_, out + done, n - done); });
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

} // namespace serial
