/*
 * Converts packets to framed bytes and back, and answers the requests that act on one module
 * directly. encode fills a buffer sized for exactly header, data and end byte, and decode checks
 * the frame before building a Packet. answer reads or sets an index, starts or stops a move, or
 * reads or writes four bytes of the selected 1-Wire record.
 */
#include "sim/packets.h"

#include "sim/bytes.h"
#include "sim/controller.h"

#include <algorithm>

namespace sim {

uint32_t Packet::value() const {
    return fromLittleEndian(data);
}

std::vector<uint8_t> encode(const Packet &p) {
    // Sized once and filled in place: the frame is never grown.
    std::vector<uint8_t> out(PACKET_HEADER + p.data.size() + 1);
    out[0] = CAN_START;
    out[1] = p.device;
    out[2] = p.command;
    // Byte 3 is always sent as 0, and decode does not check it.
    out[3] = 0;
    out[4] = static_cast<uint8_t>(p.index);
    out[5] = static_cast<uint8_t>(p.index >> 8);
    out[6] = static_cast<uint8_t>(p.data.size());
    out[7] = static_cast<uint8_t>(p.data.size() >> 8);
    std::copy(p.data.begin(), p.data.end(), out.begin() + PACKET_HEADER);
    out.back() = CAN_END;
    return out;
}

Packet valuePacket(uint8_t device, uint8_t command, uint16_t index, uint32_t value) {
    return {device, command, index, littleEndian(value, 4)};
}

std::optional<Packet> decode(const std::vector<uint8_t> &b) {
    // The header and the end byte are the minimum, so an empty packet is nine bytes.
    if (b.size() < PACKET_HEADER + 1 || b[0] != CAN_START)
        return std::nullopt;
    size_t length = b[6] | size_t(b[7]) << 8;
    // The length field must match the bytes between header and end exactly: length 4 needs a
    // 13-byte frame.
    if (b.size() != PACKET_HEADER + length + 1 || b.back() != CAN_END)
        return std::nullopt;
    Packet p;
    p.device = b[1];
    p.command = b[2];
    p.index = static_cast<uint16_t>(b[4] | b[5] << 8);
    p.data.assign(b.begin() + PACKET_HEADER, b.end() - 1);
    return p;
}

std::optional<Packet> answer(Controller &c, const Packet &rq) {
    // Every answer carries the request's command with bit 7 set.
    const uint8_t reply = rq.command | CAN_REPLY_FLAG;
    Module *m = c.module(rq.device);
    switch (rq.command) {
    case CAN_GET_INDEX: {
        auto v = c.getIndex(rq.device, rq.index);
        if (!v)
            return std::nullopt;
        return valuePacket(rq.device, reply, rq.index, *v);
    }
    case CAN_SET_INDEX:
        c.setIndex(rq.device, rq.index, rq.value());
        return std::nullopt;
    case CAN_GOTO:
        if (m)
            c.startMove(*m, static_cast<int32_t>(rq.value()));
        return std::nullopt;
    case CAN_STOP:
        if (m)
            c.stopMove(*m);
        return std::nullopt;
    case CAN_GET_1WIRE:
        // Index 36 is the highest that keeps four bytes inside the 40-byte record; the bytes come
        // from the bank the module last selected.
        if (!m || rq.index > ONEWIRE_RECORD - 4)
            return std::nullopt;
        return valuePacket(rq.device, reply, rq.index,
                           fromLittleEndian(&m->oneWire[m->oneWireSelect][rq.index], 4));
    case CAN_SET_1WIRE:
        if (m && rq.index <= ONEWIRE_RECORD - 4) {
            auto bytes = littleEndian(rq.value(), 4);
            std::copy(bytes.begin(), bytes.end(), m->oneWire[m->oneWireSelect].begin() + rq.index);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace sim
