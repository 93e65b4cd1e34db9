// Framed packets: '#', device, command, 0, 16-bit index, 16-bit length,
// data, CR, all little-endian. Answers carry the request's command with
// bit 7 set; commands 10..39 are reports the controller sends unasked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

class Controller;

inline constexpr uint8_t CAN_START = '#';
inline constexpr uint8_t CAN_END = '\r';
inline constexpr uint8_t CAN_REPLY_FLAG = 0x80;
inline constexpr uint8_t CAN_WRAPPER = 9;
inline constexpr size_t PACKET_HEADER = 8;

enum PacketCommand : uint8_t {
    CAN_SET_1WIRE = '3',
    CAN_GET_1WIRE = '5',
    CAN_GOTO = 'A',
    CAN_STOP = 'B',
    CAN_SET_INDEX = 'S',
    CAN_GET_INDEX = 'T',
};

struct Packet {
    uint8_t device = 0;
    uint8_t command = 0;
    uint16_t index = 0;
    std::vector<uint8_t> data;

    uint32_t value() const; // the data as a 32-bit value
};

std::vector<uint8_t> encode(const Packet &p);
Packet valuePacket(uint8_t device, uint8_t command, uint16_t index, uint32_t value);
// Parses a whole packet (header, data, CR); nullopt when it is not one.
std::optional<Packet> decode(const std::vector<uint8_t> &bytes);

// Carries out a packet for a device other than wrapped text and returns its
// answer, if it has one.
std::optional<Packet> answer(Controller &c, const Packet &request);

} // namespace sim
