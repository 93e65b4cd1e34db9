// The receive ring: the pull from the port, and finding, testing and cutting
// framed packets out of it.
#include "QivCom.h"

#include "sys/sys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

uint32_t CQivCom::Advance(uint32_t position, uint32_t steps) const {
    if (m_RxSize == 0)
        return 0;
    // Every byte of every scan steps here: a division only when a step
    // passes the end more than once.
    uint64_t next = uint64_t{position} + steps;
    if (next < m_RxSize)
        return static_cast<uint32_t>(next);
    next -= m_RxSize;
    return static_cast<uint32_t>(next < m_RxSize ? next : next % m_RxSize);
}

// Bytes from `from` up to (not including) `to`, going forward and wrapping.
static uint32_t Distance(uint32_t from, uint32_t to, uint32_t size) {
    return to >= from ? to - from : size - from + to;
}

uint32_t CQivCom::RxWaiting() const {
    return Distance(m_RxTail, m_RxHead, m_RxSize);
}

void CQivCom::CopyOut(uint32_t from, void *buffer, uint32_t n) const {
    auto *out = static_cast<uint8_t *>(buffer);
    // In pieces that end at the end of the storage.
    for (uint32_t p = Advance(from, 0); n > 0; p = 0) {
        uint32_t piece = std::min(n, m_RxSize - p);
        std::memcpy(out, &m_pRxBuffer[p], piece);
        out += piece;
        n -= piece;
    }
}

void CQivCom::CopyIn(const uint8_t *bytes, uint32_t n) {
    // At most two pieces: up to the end of the storage, then from its start.
    uint32_t first = std::min(n, m_RxSize - m_RxHead);
    std::memcpy(&m_pRxBuffer[m_RxHead], bytes, first);
    std::memcpy(&m_pRxBuffer[0], bytes + first, n - first);
    m_RxHead = Advance(m_RxHead, n);
}

uint32_t CQivCom::RxBufferUpdate() {
    if (m_RxInUse) {
        snprintf(m_Scratch, sizeof m_Scratch, "RxBufferUpdate(InUse!)");
        LogText(LogColour::Red, m_Scratch);
        return 0;
    }
    m_RxInUse = 1;
    // A closed link is not asked: the read's warning is for callers that read.
    if (m_RxSize != 0 && (HasDevice() || m_pSocket)) {
        // One byte always stays free, so that a full ring is not taken for an empty one.
        uint32_t room = std::min(m_RxSize - 1 - RxWaiting(), PULL_SIZE);
        int got = ReadPort(m_PullBuffer, room);
        if (got > 0) {
            m_Unanswered = false;
            CopyIn(m_PullBuffer, static_cast<uint32_t>(got));
            m_PulledTotal += static_cast<uint32_t>(got);
            if (m_WrapperMode)
                ProcessReports();
        }
    }
    m_RxInUse = 0;
    return RxWaiting();
}

void CQivCom::PollRx() {
    // The program is back in its message loop: what it asks next is a new
    // errand, and the controller gets a full time-out again.
    m_Unanswered = false;
    if (!HasDevice() && !m_pSocket)
        return;
    if (m_RxInUse)
        return;
    RxBufferUpdate();
}

// A packet is complete once its header and all its 9 + Length bytes are in
// the ring and its last byte is CR. A wrapped reply of fewer than four text
// bytes is shorter than the 13-byte record and counts as complete too, so
// that a short reply at the head of the ring is found without waiting for
// more bytes behind it.
int CQivCom::ReadPacketAt(CanPacket &record, uint32_t position, uint32_t head) const {
    uint32_t available = Distance(position, head, m_RxSize);
    record = {};
    if (m_RxSize == 0 || available < CAN_HEADER)
        return 1;
    CopyOut(position, &record, CAN_HEADER);
    uint32_t last = uint32_t{record.Length} + CAN_HEADER;
    // The record of a packet shorter than 13 bytes is zero past its CR,
    // never the bytes that follow it in the ring.
    CopyOut(position, &record, std::min<uint32_t>({available, last + 1, sizeof record}));
    if (last >= available || record.Start != CAN_START)
        return 1;
    return m_pRxBuffer[Advance(position, last)] == CAN_END ? 0 : 1;
}

int CQivCom::SearchRing(CanPacket &record, uint32_t *position, bool remove) {
    for (uint32_t p = m_RxTail; p != m_RxHead; p = Advance(p, 1)) {
        CanPacket found;
        if (m_pRxBuffer[p] != CAN_START || ReadPacketAt(found, p, m_RxHead) != 0)
            continue;
        if (found.DevNum != record.DevNum || found.CmdNum != record.CmdNum ||
            (record.Index != 0 && found.Index != record.Index))
            continue;
        record = found;
        if (position)
            *position = p;
        if (!remove)
            return 0;
        if (found.CmdNum == CAN_WRAPPER) {
            LogError(-22, "RxBufferSearch()");
            return 0;
        }
        RxBufferRemove(p);
        LogTransaction(LogColour::Green, reinterpret_cast<const uint8_t *>(&found), sizeof found);
        return 0;
    }
    return -8;
}

int CQivCom::RxBufferSearch(CanPacket &record, uint32_t timeout, uint32_t *position, bool remove) {
    // Without storage no packet can ever be found: report the time-out at once.
    if (m_RxSize == 0)
        return -8;
    // A packet already in the ring is taken without asking the port (nor
    // the clock). Each later pass waits on the link first, which returns at
    // once when bytes are there, and then pulls: the pull needs no query of
    // the port, and the last pass still pulls whatever came by the deadline.
    if (SearchRing(record, position, remove) == 0)
        return 0;
    sys::Deadline deadline(timeout);
    do {
        PullWhenReady(deadline);
        if (SearchRing(record, position, remove) == 0)
            return 0;
    } while (!deadline.expired());
    if (timeout != 0)
        NoteTimeOut();
    return -8;
}

int CQivCom::RxBufferRemove(uint32_t position) {
    if (m_RxSize == 0 || m_pRxBuffer[position % m_RxSize] != CAN_START)
        return -17;
    uint32_t length = m_pRxBuffer[Advance(position, 6)] | m_pRxBuffer[Advance(position, 7)] << 8;
    uint32_t total = length + CAN_OVERHEAD;
    uint32_t front = Distance(m_RxTail, position, m_RxSize);
    if (front >= RxWaiting() || Distance(position, m_RxHead, m_RxSize) < total) {
        LogText(LogColour::Red, "Error: RxBufferRemove() failed due to invalid length.\r\n");
        return -18;
    }
    // The unread bytes in front of the packet move up to close the gap, last
    // first, so they keep their order and are read next.
    for (uint32_t i = front; i-- > 0;) {
        uint32_t from = Advance(m_RxTail, i);
        m_pRxBuffer[Advance(from, total)] = m_pRxBuffer[from];
    }
    m_RxTail = Advance(m_RxTail, total);
    return 0;
}
