// Wrapped text: ASCII lines carried in framed packets of device 32, and the
// switch of the interface into and out of that mode.
#include "QivCom.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether `text` is already a whole framed packet, which is sent as it is
// rather than wrapped a second time.
bool IsCompletePacket(const uint8_t *text, int length) {
    if (length < static_cast<int>(CAN_OVERHEAD) || text[0] != CAN_START || text[1] > INTERFACE_DEVNUM ||
        text[2] >= CAN_REPLY_FLAG)
        return false;
    int last = static_cast<int>(CAN_HEADER) + (text[6] | text[7] << 8);
    return last < length && text[last] == CAN_END;
}

} // namespace

int CQivCom::WriteWrap(uint16_t index, int length, const void *text) {
    if (!IsOpen())
        return -10;
    if (!m_WrapperMode)
        return Write(text, static_cast<uint32_t>(std::max(length, 0)));
    if (length < 0 || length > MAX_WRAPPED_TEXT) {
        LogError(-6, "WriteWrap()");
        return -6;
    }
    const auto *bytes = static_cast<const uint8_t *>(text);
    const uint8_t *packet = bytes;
    int size = length;
    if (!IsCompletePacket(bytes, length)) {
        m_TxPacket[0] = CAN_START;
        m_TxPacket[1] = INTERFACE_DEVNUM;
        m_TxPacket[2] = CAN_WRAPPER;
        m_TxPacket[3] = 0;
        m_TxPacket[4] = static_cast<uint8_t>(index);
        m_TxPacket[5] = static_cast<uint8_t>(index >> 8);
        m_TxPacket[6] = static_cast<uint8_t>(length);
        m_TxPacket[7] = static_cast<uint8_t>(length >> 8);
        memcpy(m_TxPacket + CAN_HEADER, bytes, static_cast<size_t>(length));
        m_TxPacket[CAN_HEADER + static_cast<uint32_t>(length)] = CAN_END;
        packet = m_TxPacket;
        size = length + static_cast<int>(CAN_OVERHEAD);
    }
    if (Write(packet, static_cast<uint32_t>(size)) != size) {
        LogError(-11, "WriteWrap()");
        return -11;
    }
    // The trace reads a fixed 12 bytes; a short packet is padded with zeros.
    uint8_t head[sizeof(CanPacket)] = {};
    memcpy(head, packet, std::min<size_t>(sizeof head, static_cast<size_t>(size)));
    CanTrace(LogColour::Navy, head);
    return 0;
}

// The wrapped reply of `index` (0: any) in the ring or arriving within
// RxTimeOut, left in the ring: 0 found, -8 none, -21 wrapper mode off.
int CQivCom::FindK7(uint16_t index, CanPacket &reply, uint32_t &position) {
    if (!m_WrapperMode) {
        LogError(-21, "WriteWrap()");
        return -21;
    }
    return FindWrappedReply(index, m_Settings.RxTimeOut, reply, position) == 0 ? 0 : -8;
}

int CQivCom::ReadK7(uint16_t index, int length, int nulTerminate, void *buffer) {
    CanPacket reply;
    uint32_t position;
    if (int result = FindK7(index, reply, position))
        return result;
    if (length < 0 || reply.Length < length) {
        LogFormat(LogColour::Red, "Error: Timeout error on Read() functions. Wanted%u/Got%u.\r\n",
                  static_cast<unsigned>(length), unsigned{reply.Length});
        return -8;
    }
    CopyOut(Advance(position, CAN_HEADER), buffer, static_cast<uint32_t>(length));
    if (nulTerminate)
        static_cast<char *>(buffer)[length] = '\0';
    RxBufferRemove(position);
    CanTrace(LogColour::Green, reinterpret_cast<const uint8_t *>(&reply));
    return 0;
}

int CQivCom::Wait4K7(uint16_t index) {
    CanPacket reply;
    uint32_t position;
    int result = FindK7(index, reply, position);
    if (result == -21)
        return result;
    return result == 0 ? reply.Length : 0;
}

int CQivCom::SetupWrapperMode(int on) {
    // Turning framed mode on needs a link to detect the interface on: a
    // version kept from an earlier link must not turn it on without one.
    if (on && !IsOpen())
        return -10;
    if (m_InterfaceVersion == 0.0)
        GetInterfaceVersion();
    if (m_InterfaceVersion < FRAMED_MIN_VERSION)
        return -19;
    DumpRx();
    if (on) {
        // Sent in the mode the interface is in now: plain unless already framed.
        static const char command[] = "REPORT BINARY\r";
        WriteWrap(0, sizeof command - 1, command);
        m_WrapperMode = 1;
        LogText(LogColour::Grey, "Wrapper Mode enabled.\r\n");
    } else {
        static const char command[] = "REPORT OFF\r";
        m_WrapperMode = 0;
        WriteWrap(0, sizeof command - 1, command);
        LogText(LogColour::Grey, "Wrapper Mode disabled.\r\n");
    }
    Wait4LF(300);
    DumpRx();
    return 0;
}
