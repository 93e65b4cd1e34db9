/*
 * Turns transcript entries into one-line text for tests and the trace: connection number, port
 * mode and entry kind by name, the text in brackets when present, then the bytes in hex, at most
 * 64 of them, with " ..." when there are more.
 */
#include "sim/transcript.h"

#include <cstdio>

namespace sim {

const char *modeName(PortMode mode) {
    switch (mode) {
    case PortMode::Ascii:
        return "ascii";
    case PortMode::Binary:
        return "binary";
    case PortMode::Terminal:
        return "terminal";
    }
    return "?";
}

const char *kindName(EntryKind kind) {
    switch (kind) {
    case EntryKind::Line:
        return "line";
    case EntryKind::Binary:
        return "binary";
    case EntryKind::Packet:
        return "packet";
    case EntryKind::Escape:
        return "escape";
    case EntryKind::Data:
        return "data";
    case EntryKind::Login:
        return "login";
    case EntryKind::Garbage:
        return "garbage";
    case EntryKind::Reply:
        return "reply";
    case EntryKind::Event:
        return "event";
    }
    return "?";
}

std::string describe(const TranscriptEntry &e) {
    std::string out = "#" + std::to_string(e.connection) + " " + modeName(e.mode) + " " + kindName(e.kind);
    if (!e.text.empty())
        out += " [" + e.text + "]";
    // Room for " %02X" of one byte and the terminator.
    char hex[4];
    for (size_t i = 0; i < e.bytes.size() && i < 64; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", e.bytes[i]);
        out += hex;
    }
    if (e.bytes.size() > 64)
        out += " ...";
    return out;
}

} // namespace sim
