#include "usb/device.h"

#include "usb/faults.h"

#include "sys/sys.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace usb {
namespace {

// Our own version, reported when the node has no NODE.version beside it.
constexpr const char *layerVersion = "QIV USB layer 3.00";

// Waits for `events` on `fd` within `deadline`, or for ever when `forever`.
// True when they came (or the link hung up, which the next call reports).
bool waitFor(int fd, short events, bool forever, const sys::Deadline &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int ms = forever ? -1 : static_cast<int>(std::min<uint32_t>(deadline.remaining(), 0x7FFFFFFF));
        int r = ::poll(&p, 1, ms);
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

bool hungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
}

int lockMode(bool shared) {
    return (shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
}

int lockError() {
    return errno == EWOULDBLOCK ? EBUSY : errno;
}

// Connects to the socket at `path`. A server that has stopped taking
// connections (a paused simulated controller whose queue is full) would hold
// a plain connect for as long as it stays so: the wait is bounded by
// `timeoutMs` (0: no bound), after which the open fails as timed out.
int connectSocket(const std::string &path, uint32_t timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const timeval bound{static_cast<time_t>(timeoutMs / 1000),
                        static_cast<suseconds_t>(timeoutMs % 1000 * 1000)};
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound) != 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        // A connect that met its bound reports EAGAIN.
        int error = errno == EAGAIN ? ETIMEDOUT : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A controller that shows up as a terminal must pass every byte untouched:
// no echo, no line editing, no CR and LF translation.
void makeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
}

// Whether `st` is a plain file, the only kind of version file that is read:
// 0, or the error that refuses it.
int plainFile(const struct stat &st) {
    if (S_ISREG(st.st_mode))
        return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// The driver's version text: NODE.version when it exists, else our own.
// Returns 0 or the errno value of a version file that cannot be read.
// Opening what is not a plain file can wait for a writer (a pipe), make a
// terminal the process's controlling terminal, or set a device going, so
// its kind is checked before the open. The open itself can neither wait nor
// take a terminal, and what it opened is checked again, as the name may
// have been given to something else in between.
int versionText(const std::string &nodePath, std::string &text) {
    const std::string path = nodePath + ".version";
    auto missing = [&text] {
        text = layerVersion;
        return 0;
    };
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return errno == ENOENT ? missing() : errno;
    if (int error = plainFile(named))
        return error;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? missing() : errno;
    struct stat opened {};
    if (int error = ::fstat(fd, &opened) != 0 ? errno : plainFile(opened)) {
        ::close(fd);
        return error;
    }
    text.clear();
    char chunk[4096];
    for (;;) {
        ssize_t r = ::read(fd, chunk, sizeof chunk);
        if (r > 0) {
            text.append(chunk, static_cast<size_t>(r));
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        int error = r < 0 ? errno : 0;
        ::close(fd);
        if (error)
            return error;
        break;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return 0;
}

uint32_t position(const std::vector<uint8_t> &bytes, uint8_t value) {
    auto it = std::find(bytes.begin(), bytes.end(), value);
    return it == bytes.end() ? 0 : static_cast<uint32_t>(it - bytes.begin() + 1);
}

} // namespace

Device::~Device() {
    close();
}

int Device::open(const std::string &path, bool shared) {
    close();
    auto refuse = [this](int error) {
        close();
        error_ = error;
        return error;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return refuse(errno);
    int fd = -1;
    if (S_ISSOCK(st.st_mode)) {
        // A socket cannot carry the lock itself: each open makes a new socket.
        lockFd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lockFd_ < 0)
            return refuse(errno);
        if (::flock(lockFd_, lockMode(shared)) != 0)
            return refuse(lockError());
        fd = connectSocket(path, timeoutMs_);
    } else if (S_ISCHR(st.st_mode)) {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, lockMode(shared)) != 0) {
            int error = lockError();
            ::close(fd);
            return refuse(error);
        }
        if (fd >= 0 && ::isatty(fd))
            makeRaw(fd);
    } else {
        return refuse(ENODEV);
    }
    if (fd < 0)
        return refuse(errno);
    fd_ = fd;
    socket_ = S_ISSOCK(st.st_mode);
    path_ = path;
    return 0;
}

int Device::close() {
    int error = fd_ >= 0 ? faults::closeError() : 0;
    if (fd_ >= 0 && ::close(fd_) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (lockFd_ >= 0)
        ::close(lockFd_);
    fd_ = lockFd_ = -1;
    socket_ = gone_ = false;
    path_.clear();
    pending_.clear();
    if (error)
        error_ = error;
    return error;
}

bool Device::fail(int error) {
    error_ = error;
    return false;
}

bool Device::drain() {
    if (gone_)
        return fail(ENODEV);
    while (pending_.size() < receiveCapacity) {
        uint8_t chunk[4096];
        size_t want = std::min(sizeof chunk, receiveCapacity - pending_.size());
        ssize_t r = ::read(fd_, chunk, want);
        if (r > 0) {
            pending_.insert(pending_.end(), chunk, chunk + r);
            // A short read took all there was; what comes later is taken
            // by the next drain.
            if (static_cast<size_t>(r) < want)
                return true;
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // A terminal in raw mode reads 0 when empty; a socket's 0, or a
        // terminal's that poll shows as hung up, is the peer going away.
        if ((r < 0 && errno == EAGAIN) || (r == 0 && !socket_ && !hungUp(fd_)))
            return true;
        gone_ = true;
        return fail(r == 0 ? ENODEV : errno);
    }
    return true;
}

size_t Device::take(uint8_t *out, size_t n) {
    size_t taken = std::min(pending_.size(), n);
    std::copy_n(pending_.begin(), taken, out);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
}

bool Device::read(void *buffer, uint32_t n, uint32_t &got) {
    auto *out = static_cast<uint8_t *>(buffer);
    got = 0;
    if (fd_ < 0)
        return fail(EBADF);
    // Bytes already held (a status query took them in) need no system call
    // and no clock.
    if (pending_.size() >= n) {
        got = static_cast<uint32_t>(take(out, n));
        return true;
    }
    const bool forever = timeoutMs_ == 0;
    sys::Deadline deadline(timeoutMs_);
    for (;;) {
        bool linked = drain();
        got += static_cast<uint32_t>(take(out + got, n - got));
        if (got == n)
            return true;
        if (!linked)
            return false;
        if ((!forever && deadline.expired()) || !waitFor(fd_, POLLIN, forever, deadline))
            return fail(ETIMEDOUT);
    }
}

bool Device::write(const void *data, uint32_t n, uint32_t &written) {
    const auto *in = static_cast<const uint8_t *>(data);
    written = 0;
    if (fd_ < 0)
        return fail(EBADF);
    const bool forever = timeoutMs_ == 0;
    sys::Deadline deadline(timeoutMs_);
    while (written < n) {
        ssize_t r = socket_ ? ::send(fd_, in + written, n - written, MSG_NOSIGNAL)
                            : ::write(fd_, in + written, n - written);
        if (r > 0) {
            written += static_cast<uint32_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN)
            return fail(errno);
        if ((!forever && deadline.expired()) || !waitFor(fd_, POLLOUT, forever, deadline))
            return fail(ETIMEDOUT);
    }
    return true;
}

bool Device::ioctl(uint32_t code, const void *in, uint32_t inLength, void *out, uint32_t outLength,
                   uint32_t &returned) {
    returned = 0;
    if (fd_ < 0)
        return fail(EBADF);
    if (int error = faults::controlError(code))
        return fail(error);
    switch (code) {
    case IOCTL_USB_SET_TIMEOUT:
        if (!in || inLength < sizeof(uint32_t))
            return fail(EINVAL);
        std::memcpy(&timeoutMs_, in, sizeof(uint32_t));
        return true;
    case IOCTL_USB_GET_RX_STATUS: {
        if (!out || outLength < sizeof(UsbRxStatus))
            return fail(EINVAL);
        if (!drain())
            return false;
        UsbRxStatus status{};
        status.RxCount = static_cast<uint32_t>(pending_.size());
        status.LfCount = position(pending_, '\n');
        if (in && inLength >= 1)
            status.TermCount = position(pending_, *static_cast<const uint8_t *>(in));
        std::memcpy(out, &status, sizeof status);
        returned = sizeof status;
        return true;
    }
    case IOCTL_USB_GET_DRIVER_VERSION: {
        if (!out && outLength > 0)
            return fail(EINVAL);
        std::string text;
        if (int error = versionText(path_, text))
            return fail(error);
        returned = static_cast<uint32_t>(std::min<size_t>(text.size(), outLength));
        if (returned)
            std::memcpy(out, text.data(), returned);
        return true;
    }
    case IOCTL_USB_FLUSH_RX: {
        bool linked = drain();
        pending_.clear();
        return linked;
    }
    default:
        return fail(ENOTTY);
    }
}

} // namespace usb
