// A blocking TCP client with time-outs. Sends never raise SIGPIPE and
// TCP_NODELAY is set: every exchange is a small request and reply.
// Errors are errno values; sys::errorText turns them into the system's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace net {

// "a.b.c.d" for an address held with the first number in the high byte.
std::string addressText(uint32_t ipv4);

class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    // While the peer keeps a bounded wait (the connect, a receive, a send
    // with a bound) waiting, `hook` runs every kIdleSliceMs between slices of
    // the wait, so that a program with windows keeps them painted. The wait
    // still blocks in poll() and keeps its deadline; the hook must not use
    // this socket. Waits without a bound block in the kernel, without it.
    // An empty hook ends the slicing.
    static constexpr uint32_t kIdleSliceMs = 25;
    void setIdleHook(std::function<void()> hook) { idle_ = std::move(hook); }

    // Connects to `ipv4` (first number in the high byte) and `port` within
    // `timeoutMs`. Returns 0 or an errno value (ETIMEDOUT, ECONNREFUSED...).
    // An open socket is closed first.
    int connect(uint32_t ipv4, uint16_t port, uint32_t timeoutMs);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();

    // Sends all bytes within `timeoutMs` (forever when negative); returns the
    // count really sent, or -errno (-ETIMEDOUT when the peer took nothing in
    // time). A peer that stops reading holds a send no longer than its bound.
    long send(const void *data, size_t n, int timeoutMs = -1);
    // Waits up to `timeoutMs` (forever when negative) for data, then reads
    // what is there, up to `n` (at least 1). Returns the count, 0 when the
    // peer closed, -ETIMEDOUT on time-out, or -errno. The wait blocks in
    // poll(), so it costs no processor time.
    long receive(void *buffer, size_t n, int timeoutMs = -1);
    // Reads what has come, up to `n`, in one system call without waiting.
    // Returns the count, 0 when the peer closed, -EAGAIN when nothing has
    // come, or -errno.
    long receiveNow(void *buffer, size_t n);
    // Bytes that can be read at once. Returns 0 or an errno value.
    int bytesWaiting(uint32_t &count) const;

private:
    int fd_ = -1;
    std::function<void()> idle_;
};

} // namespace net
