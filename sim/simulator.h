// The simulated controller as tests and the qivsim program use it: a model
// of the interface and its modules, served on its own thread over a
// pseudo-terminal, a loopback TCP port with the login prompts and a Unix
// socket in a USB device folder. Every method is safe to call from any
// thread while the controller serves.
#pragma once

#include "sim/faults.h"
#include "sim/session.h"
#include "sim/transcript.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class Server;

class Simulator {
public:
    // Starts the controller's thread with the named profile (see profile.h);
    // throws std::invalid_argument for an unknown one.
    explicit Simulator(const std::string &profile = "demo");
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Serves a pseudo-terminal whose line runs at `baud`; returns the path
    // for the client to open: a link to the terminal in a temporary folder
    // of this simulator's, which goes when the terminal closes (the system
    // hands the terminal itself to the next who asks). A client that sets
    // another rate gets garbage.
    std::string servePty(uint32_t baud = 9600);
    // Listens on 127.0.0.1:`port` (0 picks a free one); returns the port.
    uint16_t serveTcp(uint16_t port = 0);
    // Serves the USB device `node` in `dir` (one client at a time; a second
    // waits until the first has gone) and writes NODE.version beside it.
    // Returns the node's path.
    std::string serveUsb(const std::string &dir, const std::string &node = "qiv0",
                         const std::string &driverVersion = "3.10.2.0");
    // The user name and password the TCP login expects.
    void setLogin(const std::string &user, const std::string &password);
    // Closes every connection and listener and ends the thread.
    void stop();

    // Works on the controller under the lock: edit([](Controller &c) { ... }).
    template <class F> auto edit(F &&f) {
        std::lock_guard lock(mutex_);
        struct Wake {
            Simulator *s;
            ~Wake() { s->wake(); }
        } wake{this};
        return f(shared_->controller);
    }
    void setVersion(double version, bool boot = false);
    // Puts a module of the kind named by its key ("motor", "filter", ...) at `address`.
    void addModule(int address, const std::string &kind, int version10 = 10);
    // Sends a report to every connection that has reports on.
    void sendReport(uint8_t device, uint8_t command, uint16_t index, uint32_t data);
    // Sends `bytes` as they are to every logged-in connection, unasked: a
    // test hands a client a reply in pieces, each at a moment it chooses.
    void sendUnasked(const std::string &bytes);

    void addFault(const Fault &fault);
    void clearFaults();

    std::vector<TranscriptEntry> transcript() const;
    void clearTranscript();
    // Keeps at most `entries` of the latest entries (a long-running program
    // need not keep them all).
    void setTranscriptLimit(size_t entries);
    // Calls `trace` with every new entry, on the controller's thread.
    void setTrace(std::function<void(const TranscriptEntry &)> trace);
    // Waits until `condition` holds for the transcript or `timeoutMs` passed.
    bool waitFor(const std::function<bool(const std::vector<TranscriptEntry> &)> &condition,
                 uint32_t timeoutMs) const;
    // Waits for a received command line whose text starts with `prefix`.
    bool waitForLine(const std::string &prefix, uint32_t timeoutMs) const;

private:
    void wake();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::unique_ptr<Shared> shared_;
    std::unique_ptr<Server> server_;
};

} // namespace sim
