// Faults that tests inject into the simulated controller: each picks
// exchanges by command text or by module and command, and changes the
// controller's answer (or its state) for a number of times or for good.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class FaultKind {
    Refuse,     // answer ":N -code" instead of the reply (command lines)
    Silence,    // ignore the exchange: no reply, nothing done
    Late,       // send the reply delayMs later
    Short,      // send only the first `bytes` bytes of the reply (default: all but the last)
    Long,       // append `bytes` extra bytes (default 1) to the reply
    Garble,     // flip bits in every byte of the reply
    WrongIndex, // framed answers carry the next index
    WrongEcho,  // a reply that echoes a count carries that count plus one
    Drop,       // send the first `bytes` bytes of the reply, then close the connection
    Split,      // write the reply in pieces of `bytes` bytes, delayMs apart
    StuckBusy,  // the module is busy whatever it does (held by the controller until cleared)
    NotReady,   // identify answers '$': no answer ready yet
    Absent,     // identify answers 'X': no module at the address
    Replace,    // the command line runs, and `text` goes back in place of its reply
};

// Which traffic a fault applies to.
enum class Traffic { Line, Binary, Packet, Any };

struct Fault {
    explicit Fault(FaultKind k) : kind(k) {}
    // A fault on command lines that start with `line`.
    static Fault onLine(FaultKind k, std::string line) {
        Fault f(k);
        f.line = std::move(line);
        return f;
    }
    // A fault on the frames and packets to `module` (and of `command`). The
    // interface's escapes that answer (0xFF 'K', 0xFF 's') are frames to
    // module 0xFF with the escape's second byte as command.
    static Fault onModule(FaultKind k, int module, int command = -1) {
        Fault f(k);
        f.module = module;
        f.command = command;
        return f;
    }

    FaultKind kind;
    // Command lines (also wrapped text) whose text starts with this,
    // case-insensitively; empty matches any line.
    std::string line;
    int module = -1;  // binary frames and packets to this device; -1 any
    int command = -1; // their command byte; -1 any
    Traffic traffic = Traffic::Any;
    int code = -1;        // Refuse: the error number (negative)
    uint32_t delayMs = 0; // Late; Split: the gap between pieces (default 10)
    int bytes = -1;       // Short, Long, Drop, Split
    int times = -1;       // how many exchanges it hits; -1 for every one
    std::string text;     // Replace: the reply sent instead
};

// What an exchange is, for matching faults against it.
struct Exchange {
    Traffic traffic;
    std::string text; // the line
    int device = -1;
    int command = -1;
};

class FaultList {
public:
    void add(const Fault &f) { faults_.push_back(f); }
    void clear() { faults_.clear(); }
    // The first fault that matches, used up by one hit; nullopt when none.
    std::optional<Fault> take(const Exchange &e);

private:
    std::vector<Fault> faults_;
};

} // namespace sim
