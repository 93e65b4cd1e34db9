// A record of every piece of traffic the controller received (and what it
// sent back), with the connection's port mode at that point, for tests to
// assert on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class PortMode { Ascii, Binary, Terminal };
enum class TransportKind { Serial, Tcp, Usb };

enum class EntryKind {
    Line,    // an ASCII command line (text without its CR)
    Binary,  // a binary module frame
    Packet,  // a framed packet
    Escape,  // 0xFF and its second byte (and operand)
    Data,    // raw bytes of a file transfer
    Login,   // the user name or password line of a TCP login (password masked)
    Garbage, // bytes that made no sense (a rate mismatch, a broken frame)
    Reply,   // bytes the controller sent
    Event,   // connection opened, closed or dropped (text says which)
};

struct TranscriptEntry {
    int connection;
    TransportKind transport;
    PortMode mode;  // the connection's port mode when the entry was made
    bool reportsOn; // its report switch at that point
    EntryKind kind;
    std::vector<uint8_t> bytes;
    std::string text; // the line, or a short description
};

// Text helpers for tests and the program's trace.
const char *modeName(PortMode mode);
const char *kindName(EntryKind kind);
std::string describe(const TranscriptEntry &e);

} // namespace sim
