// The binary form of module commands: module address, command byte, an
// optional count, little-endian data and ':'. A read is answered by exactly
// `count` raw bytes, least significant first, with no framing at all.
#pragma once

#include <cstdint>

inline constexpr uint8_t LL_END = ':';

// Two-byte escapes that switch the controller's port between ASCII lines and
// binary frames. The library itself never sends them.
inline constexpr uint8_t ESC_PREFIX = 0xFF;
inline constexpr uint8_t ESC_ASCII_MODE = 'A';
inline constexpr uint8_t ESC_BINARY_MODE = 'B';

// Busy: address, '?', ':' with no count; one reply byte, 'B' while busy.
inline constexpr uint8_t LL_BUSY = '?';
inline constexpr uint8_t LL_BUSY_REPLY = 'B';
// Identify: address, 'i', 6, ':'; answered alternately by a ModuleIdReply
// and a ModuleVersionReply.
inline constexpr uint8_t LL_IDENTIFY = 'i';
inline constexpr uint8_t LL_IDENTIFY_LENGTH = 6;
// Sets a parameter: address, 5, 5, index, four value bytes, ':'.
inline constexpr uint8_t LL_INDEX = 5;

// The first byte of an identify reply tells which of the two it is.
inline constexpr uint8_t ID_REPLY_VERSION = '0'; // a ModuleVersionReply
inline constexpr uint8_t ID_REPLY_NOT_READY = '$';
inline constexpr uint8_t ID_REPLY_ABSENT = 'X';
// Byte 4 of a ModuleVersionReply: the firmware version times ten, signed.
inline constexpr int ID_REPLY_VERSION_BYTE = 4;
inline constexpr int MODULE_NAME_LENGTH = 5;

// The value of a reply of `width` bytes (1..4), least significant first.
inline uint32_t LittleEndianValue(const uint8_t *bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Sign-extends the low `width` bytes (1..4) of `value` from their top bit.
inline int32_t SignExtend(uint32_t value, int width) {
    int shift = 32 - 8 * width;
    return static_cast<int32_t>(value << shift) >> shift;
}
