// Little-endian helpers for frame and packet fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// A read may ask for more bytes than a value holds: those beyond the fourth are 0.
inline std::vector<uint8_t> littleEndian(uint32_t value, size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n && i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    return out;
}

// The value of up to four bytes, least significant first.
inline uint32_t fromLittleEndian(const uint8_t *bytes, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n && i < 4; ++i)
        v |= uint32_t(bytes[i]) << (8 * i);
    return v;
}

inline uint32_t fromLittleEndian(const std::vector<uint8_t> &bytes) {
    return fromLittleEndian(bytes.data(), bytes.size());
}

// A value of n bytes sign-extended to 32 bits.
inline int32_t signExtend(uint32_t value, size_t n) {
    if (n >= 4)
        return static_cast<int32_t>(value);
    if (n == 0)
        return 0;
    uint32_t sign = 1u << (8 * n - 1);
    uint32_t mask = (1u << (8 * n)) - 1;
    value &= mask;
    return static_cast<int32_t>((value ^ sign) - sign);
}

} // namespace sim
