// The binary form of module commands: module address, command byte, an
// optional count, little-endian data and ':'. A read is answered by exactly
// `count` raw bytes, least significant first, with no framing at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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

// 1-Wire devices of a module: the parameter that selects one (set through
// LL_INDEX, counting devices from 1) and the record transfers, 40 bytes each.
// The secondary device has commands of its own; the others go through the
// primary commands on the selected device.
inline constexpr uint8_t ONEWIRE_SELECT = 21;
inline constexpr uint8_t LL_1WIRE_READ_PRIMARY = 205;
inline constexpr uint8_t LL_1WIRE_READ_SECONDARY = 206;
inline constexpr uint8_t LL_1WIRE_WRITE_PRIMARY = 21;
inline constexpr uint8_t LL_1WIRE_WRITE_SECONDARY = 22;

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

// A module's line in a module chooser: "<address> <type name> V<version>",
// from its identity reply (the name is bytes 0..4 up to a NUL) and its
// version reply.
inline std::string ModuleIdLine(int address, const uint8_t *id, const uint8_t *version) {
    char name[MODULE_NAME_LENGTH + 1] = {};
    for (int i = 0; i < MODULE_NAME_LENGTH && id[i]; ++i)
        name[i] = static_cast<char>(id[i]);
    char line[64];
    std::snprintf(line, sizeof line, "%d %s V%G", address, name,
                  static_cast<int8_t>(version[ID_REPLY_VERSION_BYTE]) / 10.0);
    return line;
}
