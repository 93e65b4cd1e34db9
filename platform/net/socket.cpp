#include "net/socket.h"

#include "sys/sys.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {
namespace {

// Waits in poll() for `events` on `fd` until the deadline passes; with an
// idle hook the wait is cut into slices and the hook runs between them.
// Returns > 0 when ready, 0 at the deadline, -1 with errno on failure.
int await(int fd, short events, const sys::Deadline &deadline, const std::function<void()> &idle) {
    for (;;) {
        pollfd p{fd, events, 0};
        uint32_t left = deadline.remaining();
        uint32_t slice = idle ? std::min(left, Socket::kIdleSliceMs) : left;
        int r = ::poll(&p, 1, slice > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(slice));
        if (r > 0)
            return r;
        if (r < 0 && errno != EINTR)
            return -1;
        if (r == 0 && deadline.expired())
            return 0;
        if (r == 0 && idle)
            idle();
    }
}

// Waits for a non-blocking connect to finish. Returns 0 or an errno value.
int awaitConnect(int fd, uint32_t timeoutMs, const std::function<void()> &idle) {
    int r = await(fd, POLLOUT, sys::Deadline(timeoutMs), idle);
    if (r == 0)
        return ETIMEDOUT;
    if (r < 0)
        return errno;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace

std::string addressText(uint32_t ipv4) {
    return std::to_string(ipv4 >> 24) + "." + std::to_string((ipv4 >> 16) & 0xFF) + "." +
           std::to_string((ipv4 >> 8) & 0xFF) + "." + std::to_string(ipv4 & 0xFF);
}

Socket::~Socket() {
    close();
}

int Socket::connect(uint32_t ipv4, uint16_t port, uint32_t timeoutMs) {
    close();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errno;
    // Every exchange is a short request and its reply: Nagle's delay would
    // hold back each request by tens of milliseconds.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        error = errno == EINPROGRESS ? awaitConnect(fd, timeoutMs, idle_) : errno;
    // The connect is bounded; everything after it blocks in poll() with its own bounds.
    if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

void Socket::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

long Socket::send(const void *data, size_t n, int timeoutMs) {
    if (fd_ < 0)
        return -EBADF;
    const char *bytes = static_cast<const char *>(data);
    size_t sent = 0;
    // The deadline only starts to count once the kernel takes no more: a
    // send that goes out at once costs one system call.
    sys::Deadline deadline(timeoutMs < 0 ? 0 : static_cast<uint32_t>(timeoutMs));
    while (sent < n) {
        ssize_t r = ::send(fd_, bytes + sent, n - sent, MSG_NOSIGNAL | (timeoutMs < 0 ? 0 : MSG_DONTWAIT));
        if (r >= 0) {
            sent += static_cast<size_t>(r);
            continue;
        }
        int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (!deadline.expired() && await(fd_, POLLOUT, deadline, idle_) != 0)
                continue;
            error = ETIMEDOUT;
        }
        // What went out before the error is reported; the error shows again on the next call.
        return sent > 0 ? static_cast<long>(sent) : -error;
    }
    return static_cast<long>(sent);
}

long Socket::receive(void *buffer, size_t n, int timeoutMs) {
    if (fd_ < 0)
        return -EBADF;
    if (timeoutMs < 0) {
        for (;;) {
            ssize_t r = ::recv(fd_, buffer, n, 0);
            if (r >= 0)
                return r;
            if (errno != EINTR)
                return -errno;
        }
    }
    sys::Deadline deadline(static_cast<uint32_t>(timeoutMs));
    for (;;) {
        int ready = await(fd_, POLLIN, deadline, idle_);
        if (ready == 0)
            return -ETIMEDOUT;
        if (ready < 0)
            return -errno;
        ssize_t r = ::recv(fd_, buffer, n, MSG_DONTWAIT);
        if (r >= 0)
            return r;
        // A wake-up with nothing to read waits on for the rest of the time.
        if (errno != EINTR && errno != EAGAIN)
            return -errno;
    }
}

long Socket::receiveNow(void *buffer, size_t n) {
    if (fd_ < 0)
        return -EBADF;
    for (;;) {
        ssize_t r = ::recv(fd_, buffer, n, MSG_DONTWAIT);
        if (r >= 0)
            return r;
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? -EAGAIN : -errno;
    }
}

int Socket::bytesWaiting(uint32_t &count) const {
    count = 0;
    if (fd_ < 0)
        return EBADF;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0)
        return errno;
    count = static_cast<uint32_t>(waiting);
    return 0;
}

} // namespace net
