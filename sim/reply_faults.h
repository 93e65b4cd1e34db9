// How an injected fault changes the bytes of a reply and the writes that
// carry them to the client.
#pragma once

#include "sim/faults.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// Bytes to write, when, and how.
struct Outgoing {
    std::vector<uint8_t> bytes;
    uint32_t delayMs = 0;    // after the bytes queued before
    bool dropAfter = false;  // close the connection once written
    bool stallAfter = false; // a serial line then takes no more bytes from the client
};

// Appends the writes of a reply, shaped by a fault on the wire (late,
// short, long, garbled, dropped or split); other faults leave it whole.
void appendReply(std::vector<Outgoing> &out, std::vector<uint8_t> bytes, const std::optional<Fault> &fault);

// A reply that echoes a count at its start, with that count one higher;
// any other reply gets its first byte changed.
void skewEcho(std::vector<uint8_t> &bytes);

// What a line at the wrong rate makes of the bytes sent on it.
std::vector<uint8_t> lineNoise(const uint8_t *data, size_t n);

} // namespace sim
