// Framed packets: sending one, reading a parameter and waiting for a packet
// of a given device and command.
#include "QivCom.h"

int CQivCom::WriteCanPacket(const CanPacket &packet) {
    if (!IsOpen())
        return -10;
    // A short write gives -11 and nothing is traced; the packet is traced only after it has gone
    // out in full.
    if (Write(&packet, sizeof packet) != static_cast<int>(sizeof packet))
        return -11;
    CanTrace(LogColour::Navy, reinterpret_cast<const uint8_t *>(&packet));
    return 0;
}

int CQivCom::SendCAN(uint8_t device, uint8_t command, uint16_t index, uint32_t data) {
    return WriteCanPacket(MakeCanPacket(device, command, index, data));
}

int CQivCom::GetIndexData(uint8_t device, uint16_t index, int32_t &data) {
    int sent = WriteCanPacket(MakeCanPacket(device, CAN_GET_INDEX, index, static_cast<uint32_t>(data)));
    if (sent != 0)
        return sent == -11 ? -12 : sent;
    uint32_t replyIndex = 0;
    int32_t value = 0;
    if (Wait4CAN(device, CAN_GET_INDEX_REPLY, replyIndex, value) != 0) {
        LogError(-8, "GetIndexData()");
        return -8;
    }
    // The value is stored before the index is compared, so a -7 result still leaves the mismatched
    // reply's data in `data`.
    data = value;
    if (replyIndex != index) {
        LogError(-7, "GetIndexData()Failed. Non-index match.");
        return -7;
    }
    return 0;
}

int CQivCom::Wait4CAN(uint8_t device, uint8_t command, uint32_t &index, int32_t &data) {
    // Wrapper packets cannot be waited for this way and are refused with -22.
    if (command == CAN_WRAPPER) {
        LogError(-22, "Wait4CAN");
        return -22;
    }
    CanPacket record{};
    record.DevNum = device;
    record.CmdNum = command;
    // The record is both the search pattern (device and command) and, once a match is found, the
    // packet that was received.
    if (RxBufferSearch(record, m_Settings.RxTimeOut, nullptr, true) != 0) {
        LogError(-8, "Wait4CAN() ");
        return -8;
    }
    CanTrace(LogColour::Green, reinterpret_cast<const uint8_t *>(&record));
    index = record.Index;
    data = record.DataValue();
    return 0;
}
