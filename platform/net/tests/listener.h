// A listening TCP socket on a free loopback port, for tests of clients.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

constexpr uint32_t kLoopback = 0x7F000001;

// A listening socket on a free loopback port.
class Listener {
public:
    explicit Listener(int backlog = 4) {
        // The port stays 0 in `address`, so bind lets the kernel pick a free port, and getsockname
        // reads it back.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        socklen_t length = sizeof address;
        // ADD_FAILURE marks the test failed but lets construction go on.
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd_, backlog) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            ADD_FAILURE() << "listener: " << std::strerror(errno);
        // After a failed step this is the port getsockname filled in, or 0.
        port_ = ntohs(address.sin_port);
    }
    ~Listener() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    uint16_t port() const { return port_; }
    int fd() const { return fd_; }
    // Returns the accepted descriptor, or -1 with errno.
    int accept() { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }
    void close() {
        ::close(fd_);
        // Setting -1 keeps the destructor from closing the descriptor a second time.
        fd_ = -1;
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};
