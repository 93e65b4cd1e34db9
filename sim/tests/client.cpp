#include "client.h"

#include "sys/sys.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

Bytes bytes(const std::string &t) {
    return {t.begin(), t.end()};
}
std::string text(const Bytes &b) {
    return {b.begin(), b.end()};
}

Client::~Client() {
    close();
}

void Client::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffered_.clear();
}

bool Client::openPty(const std::string &path, uint32_t baud) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    speed_t s = baud == 9600 ? B9600 : baud == 19200 ? B19200 : baud == 57600 ? B57600 : B115200;
    cfsetspeed(&t, s);
    tcsetattr(fd_, TCSANOW, &t);
    tcflush(fd_, TCIOFLUSH);
    return true;
}

bool Client::connectTcp(uint16_t port) {
    close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
}

bool Client::loginTcp(uint16_t port, const std::string &user, const std::string &password) {
    if (!connectTcp(port) || text(read(7)) != "Login: ")
        return false;
    send(user + "\r\n");
    if (text(read(10)) != "Password: ")
        return false;
    send(password + "\r\n");
    std::string banner = line();
    banner += line();
    return banner.find("ready") != std::string::npos;
}

bool Client::connectUsb(const std::string &path) {
    close();
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
}

bool Client::send(const Bytes &b) {
    size_t done = 0;
    while (done < b.size()) {
        ssize_t n = ::write(fd_, b.data() + done, b.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

Client::Wait Client::wait(uint32_t deadline) {
    int32_t left = static_cast<int32_t>(deadline - sys::GetTickCount());
    pollfd p{fd_, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, left) <= 0)
        return Wait::Timeout;
    uint8_t chunk[4096];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n <= 0)
        return Wait::Closed;
    buffered_.insert(buffered_.end(), chunk, chunk + n);
    return Wait::Data;
}

Bytes Client::read(size_t n, uint32_t timeoutMs) {
    uint32_t deadline = sys::GetTickCount() + timeoutMs;
    while (buffered_.size() < n && wait(deadline) == Wait::Data) {
    }
    size_t take = std::min(n, buffered_.size());
    Bytes out(buffered_.begin(), buffered_.begin() + take);
    buffered_.erase(buffered_.begin(), buffered_.begin() + take);
    return out;
}

Bytes Client::readUntil(uint8_t end, uint32_t timeoutMs) {
    uint32_t deadline = sys::GetTickCount() + timeoutMs;
    for (;;) {
        auto it = std::find(buffered_.begin(), buffered_.end(), end);
        if (it != buffered_.end())
            return read(static_cast<size_t>(it - buffered_.begin()) + 1, 0);
        if (wait(deadline) != Wait::Data)
            return read(buffered_.size(), 0);
    }
}

std::string Client::reply(uint32_t timeoutMs) {
    std::string out;
    for (;;) {
        std::string l = line(timeoutMs);
        out += l;
        if (l.empty() || l[0] == ':' || l.back() != '\n')
            return out;
    }
}

Bytes Client::packet(uint32_t timeoutMs) {
    Bytes head = read(8, timeoutMs);
    if (head.size() < 8)
        return head;
    size_t length = head[6] | size_t(head[7]) << 8;
    Bytes rest = read(length + 1, timeoutMs);
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

Bytes Client::next(uint32_t timeoutMs) {
    if (buffered_.empty())
        wait(sys::GetTickCount() + timeoutMs);
    return read(buffered_.size(), 0);
}

Bytes Client::drain(uint32_t ms) {
    uint32_t deadline = sys::GetTickCount() + ms;
    while (wait(deadline) == Wait::Data) {
    }
    return read(buffered_.size(), 0);
}

bool Client::closedByPeer(uint32_t timeoutMs) {
    uint32_t deadline = sys::GetTickCount() + timeoutMs;
    Wait w;
    while ((w = wait(deadline)) == Wait::Data) {
    }
    return w == Wait::Closed;
}

} // namespace simtest
