// The simulator's own thread: it serves the pseudo-terminal, the TCP port
// and the USB device socket, reads what clients send into their sessions,
// writes the answers when they fall due and steps the moves in progress.
#pragma once

#include "sim/session.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class Server {
public:
    Server(std::mutex &mutex, Shared &shared);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Each returns where clients reach it, or throws std::runtime_error
    // (also once stopped). A terminal is reached through a link of this
    // server's own, removed when the terminal closes.
    std::string openPty(uint32_t baud);
    uint16_t listenTcp(uint16_t port);
    std::string listenUsb(const std::string &dir, const std::string &node, const std::string &driverVersion);

    void setLogin(const Login &login);
    // Sends `bytes` to every logged-in client at once, unasked.
    void sendUnasked(const std::vector<uint8_t> &bytes);
    // Wakes the thread so it sees changes made under the lock (reports,
    // moves, new listeners).
    void wake();
    void stop();

private:
    struct Scheduled {
        uint32_t due;
        std::vector<uint8_t> bytes;
        bool dropAfter;
        bool stallAfter;
    };
    struct Connection {
        int fd = -1;
        TransportKind transport;
        std::unique_ptr<Session> session;
        std::deque<Scheduled> out;
        uint32_t lastDue = 0;
        // The item being written and how much of it the socket has taken:
        // a large reply goes out in many writes, each from where the last
        // one ended, without moving what is left.
        std::vector<uint8_t> writing;
        size_t written = 0;
        bool dropAfterWriting = false;
        bool closed = false;
        int ptySlave = -1;   // the simulator's own hold on the terminal
        std::string ptyLink; // the path clients open, gone with the terminal
        uint32_t baud = 0;
    };
    struct Listener {
        int fd;
        TransportKind transport;
        std::string path; // of a Unix socket, removed on stop
        std::string versionFile;
    };

    void run();
    void requireRunning() const;
    void accept(Listener &l);
    void readFrom(Connection &c);
    void collect(Connection &c);
    void flush(Connection &c);
    void close(Connection &c, const char *why);
    int pollTimeout() const;
    bool usbBusy() const;

    std::mutex &mutex_;
    Shared &shared_;
    Login login_{"admin", "wox"};
    std::vector<Listener> listeners_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::string ptyFolder_; // holds the links to the terminals, made on first use
    int nextId_ = 1;
    uint32_t lastAdvance_ = 0;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace sim
