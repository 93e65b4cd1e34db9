// The framed packet of interfaces from version 10.0 on: '#', device, command,
// 0, index (16 bits), length (16 bits), data, CR, multi-byte fields
// little-endian. The record below holds the first 13 bytes, which is a whole
// packet when its length is 4.
#pragma once

#include <cstdint>

inline constexpr uint8_t CAN_START = '#';
inline constexpr uint8_t CAN_END = '\r';
inline constexpr uint8_t CAN_REPLY_FLAG = 0x80;
inline constexpr uint8_t INTERFACE_DEVNUM = 32;

inline constexpr uint8_t CAN_WRAPPER = 9;
inline constexpr uint8_t CAN_WRAPPER_REPLY = CAN_WRAPPER | CAN_REPLY_FLAG;
inline constexpr uint8_t CAN_SET_INDEX = 'S';
inline constexpr uint8_t CAN_GET_INDEX = 'T';
inline constexpr uint8_t CAN_GET_INDEX_REPLY = CAN_GET_INDEX | CAN_REPLY_FLAG;

inline constexpr uint16_t VERSION_NO = 3;
inline constexpr uint16_t BOOT_MODE = 255;

// Header bytes in front of the data, and header plus the closing CR.
inline constexpr uint32_t CAN_HEADER = 8;
inline constexpr uint32_t CAN_OVERHEAD = 9;

#pragma pack(push, 1)
struct CanPacket {
    uint8_t Start;
    uint8_t DevNum;
    uint8_t CmdNum;
    uint8_t Reserved;
    uint16_t Index;
    uint16_t Length;
    uint8_t Data[4];
    uint8_t End;

    int32_t DataValue() const {
        return static_cast<int32_t>(Data[0] | Data[1] << 8 | Data[2] << 16 |
                                    static_cast<uint32_t>(Data[3]) << 24);
    }
};
#pragma pack(pop)

static_assert(sizeof(CanPacket) == 13);

// A 13-byte packet carrying one 32-bit value, as every request the library
// builds (all but wrapped text) is.
inline CanPacket MakeCanPacket(uint8_t device, uint8_t command, uint16_t index, uint32_t data) {
    CanPacket p{};
    p.Start = CAN_START;
    p.DevNum = device;
    p.CmdNum = command;
    p.Index = index;
    p.Length = 4;
    for (int i = 0; i < 4; ++i)
        p.Data[i] = static_cast<uint8_t>(data >> (8 * i));
    p.End = CAN_END;
    return p;
}
