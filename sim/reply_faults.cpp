/*
 * Turns one reply into the writes a fault calls for. appendReply queues the bytes unchanged,
 * queues them once after changing them (short, long, garble), or queues them in its own way (late,
 * drop, split). skewEcho and lineNoise rewrite bytes for other faults.
 */
#include "sim/reply_faults.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace sim {

namespace {
constexpr uint32_t DEFAULT_SPLIT_GAP_MS = 10;
constexpr size_t DEFAULT_SPLIT_PIECE = 2;
constexpr uint8_t GARBLE_MASK = 0xA5;
constexpr uint8_t LONG_FILL = 0xEE;
} // namespace

void appendReply(std::vector<Outgoing> &out, std::vector<uint8_t> bytes, const std::optional<Fault> &fault) {
    if (!fault) {
        out.push_back({std::move(bytes)});
        return;
    }
    const Fault &f = *fault;
    auto keep = [&](size_t fallback) {
        // A non-negative byte count from the fault is clamped to the reply's size; a negative one
        // picks the case's default.
        return f.bytes >= 0 ? std::min<size_t>(f.bytes, bytes.size()) : fallback;
    };
    switch (f.kind) {
    case FaultKind::Late:
        out.push_back({std::move(bytes), f.delayMs});
        return;
    case FaultKind::Short:
        // By default only the last byte is lost, so 5 bytes become 4; bytes=2 keeps 2 and bytes=9
        // keeps all 5.
        bytes.resize(keep(bytes.empty() ? 0 : bytes.size() - 1));
        break;
    case FaultKind::Long:
        bytes.insert(bytes.end(), f.bytes >= 0 ? f.bytes : 1, LONG_FILL);
        break;
    case FaultKind::Garble:
        for (uint8_t &b : bytes)
            b ^= GARBLE_MASK;
        break;
    case FaultKind::Drop:
        bytes.resize(keep(0));
        // The prefix that was kept is written, and then the connection closes.
        out.push_back({std::move(bytes), 0, true});
        return;
    case FaultKind::Split: {
        size_t piece = f.bytes > 0 ? static_cast<size_t>(f.bytes) : DEFAULT_SPLIT_PIECE;
        uint32_t gap = f.delayMs ? f.delayMs : DEFAULT_SPLIT_GAP_MS;
        // Example: 5 bytes with the default piece of 2 give writes of 2, 2 and 1 bytes, the later
        // two each 10 ms after the one before; an empty reply gives no write.
        for (size_t at = 0; at < bytes.size(); at += piece)
            out.push_back(
                {{bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + piece)}, at ? gap : 0});
        return;
    }
    default:
        break;
    }
    out.push_back({std::move(bytes)});
}

void skewEcho(std::vector<uint8_t> &bytes) {
    size_t digits = 0;
    // At most nine digits, a number that always fits in stoul's range.
    while (digits < bytes.size() && digits < 9 && std::isdigit(bytes[digits]))
        ++digits;
    if (digits == 0) {
        if (!bytes.empty())
            bytes[0] ^= 1;
        return;
    }
    // The count's width can change: "99" becomes "100" and "007" becomes "8".
    std::string n = std::to_string(std::stoul(std::string(bytes.begin(), bytes.begin() + digits)) + 1);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(digits));
    bytes.insert(bytes.begin(), n.begin(), n.end());
}

std::vector<uint8_t> lineNoise(const uint8_t *data, size_t n) {
    std::vector<uint8_t> noise(data, data + n);
    for (uint8_t &b : noise)
        b = static_cast<uint8_t>(b ^ GARBLE_MASK) | 0x80;
    return noise;
}

} // namespace sim
