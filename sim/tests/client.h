// A raw client of the simulated controller for tests: a pseudo-terminal,
// a TCP connection or the USB device socket, with reads bounded by
// deadlines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string &text);
std::string text(const Bytes &b);

class Client {
public:
    Client() = default;
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Opens the terminal in raw mode at `baud`.
    bool openPty(const std::string &path, uint32_t baud = 9600);
    // Connects without answering the prompts.
    bool connectTcp(uint16_t port);
    // Connects and answers "Login: " and "Password: "; true once the banner came.
    bool loginTcp(uint16_t port, const std::string &user = "admin", const std::string &password = "wox");
    bool connectUsb(const std::string &path);
    void close();

    bool send(const Bytes &b);
    bool send(const std::string &s) { return send(bytes(s)); }
    // Exactly n bytes, or what came before the deadline.
    Bytes read(size_t n, uint32_t timeoutMs = 10000);
    // Up to and including `end`, or what came before the deadline.
    Bytes readUntil(uint8_t end, uint32_t timeoutMs = 10000);
    std::string line(uint32_t timeoutMs = 10000) { return text(readUntil('\n', timeoutMs)); }
    // A whole reply: lines up to one that begins ':' (or a refusal).
    std::string reply(uint32_t timeoutMs = 10000);
    // Reads one framed packet.
    Bytes packet(uint32_t timeoutMs = 10000);
    // The bytes of the next single read from the line.
    Bytes next(uint32_t timeoutMs = 10000);
    // Whatever arrives within `ms` (for checking that nothing came).
    Bytes drain(uint32_t ms);
    // True when the peer closed the connection before the deadline.
    bool closedByPeer(uint32_t timeoutMs = 10000);

private:
    enum class Wait { Data, Timeout, Closed };
    Wait wait(uint32_t deadline);
    int fd_ = -1;
    Bytes buffered_;
};

} // namespace simtest
