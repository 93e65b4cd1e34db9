// Reading from the receive ring: counts, line waits, reads and the discard.
// Every wait pulls the port itself and blocks in poll() on the link between
// pulls, so a client that never dispatches messages still receives.
#include "QivCom.h"
#include "sys/sys.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <vector>

namespace {

// How long a wait naps between pulls on a link that reports input but
// delivers none (a peer that hung up), so that it neither spins nor misses
// bytes for long.
constexpr uint32_t HUNG_LINK_NAP_MS = 10;

void Nap(uint32_t ms) {
    ::poll(nullptr, 0, static_cast<int>(std::min<uint32_t>(ms, 0x7FFFFFFF)));
}

// The search record of a wrapped text reply (index 0: any).
CanPacket WrappedReplyRecord(uint16_t index) {
    CanPacket record{};
    record.DevNum = INTERFACE_DEVNUM;
    record.CmdNum = CAN_WRAPPER_REPLY;
    record.Index = index;
    return record;
}

} // namespace

int CQivCom::ReadFd() const {
    // The same link that ReadPort() reads: a socket left open beside a serial
    // or USB link must not be the one a wait blocks on.
    switch (m_Settings.Type) {
    case 1:
        return m_Serial.isOpen() ? m_Serial.fd() : -1;
    case 2:
        return m_Usb.isOpen() ? m_Usb.pollFd() : -1;
    case 3:
        return m_pSocket ? m_pSocket->fd() : -1;
    default:
        return -1;
    }
}

void CQivCom::PaintWhileWaiting() {
    if (!m_pHost || (m_Painted && sys::ticksSince(m_PaintedAt) < PAINT_PERIOD_MS))
        return;
    m_pHost->PaintWhileWaiting();
    m_PaintedAt = sys::GetTickCount();
    m_Painted = true;
}

void CQivCom::SleepPainting(uint32_t ms) {
    for (uint32_t left = ms; left > 0;) {
        PaintWhileWaiting();
        uint32_t slice = std::min(left, PAINT_PERIOD_MS);
        sys::Sleep(slice);
        left -= slice;
    }
}

void CQivCom::BlockOnLink(uint32_t ms) {
    if (ms == 0)
        return;
    // With windows to keep drawn a long wait goes in pieces; the callers
    // keep their own deadlines and come back for the rest.
    if (m_pHost) {
        PaintWhileWaiting();
        ms = std::min(ms, PAINT_PERIOD_MS);
    }
    int fd = ReadFd();
    bool full = m_RxSize == 0 || RxWaiting() + 1 >= m_RxSize;
    if (fd < 0 || full) {
        // Nothing can arrive before a reader makes room or a link is opened.
        Nap(ms);
        return;
    }
    // Bytes the USB layer already holds wake nothing on the link: they are
    // readable now.
    if (m_Settings.Type == 2 && m_Usb.held() > 0)
        return;
    bool hung = m_WokeReadable && m_PulledTotal == m_PulledAtWake;
    m_WokeReadable = false;
    if (hung) {
        Nap(std::min(ms, HUNG_LINK_NAP_MS));
        return;
    }
    m_PulledAtWake = m_PulledTotal;
    // One poll: a signal that ends it early only brings the next pull
    // sooner, and the callers keep their own deadlines.
    pollfd link{fd, POLLIN, 0};
    m_WokeReadable = ::poll(&link, 1, static_cast<int>(std::min<uint32_t>(ms, 0x7FFFFFFF))) > 0;
}

uint32_t CQivCom::PullWhenReady(const sys::Deadline &deadline) {
    BlockOnLink(deadline.remaining());
    return RxBufferUpdate();
}

int CQivCom::FindWrappedReply(uint16_t index, uint32_t timeout, CanPacket &record, uint32_t &position) {
    record = WrappedReplyRecord(index);
    return RxBufferSearch(record, timeout, &position, false);
}

int CQivCom::GetRxLen(uint8_t character) {
    // A character already in the ring keeps its position whatever a pull
    // adds behind it, so the port is asked only when the ring has none.
    if (character != 0 && !m_WrapperMode)
        if (int position = FindInRing(m_RxTail, character))
            return position;
    RxBufferUpdate();
    return RingRxLen(character);
}

int CQivCom::RingRxLen(uint8_t character) {
    uint32_t start = m_RxTail;
    if (m_WrapperMode) {
        CanPacket reply = WrappedReplyRecord(0);
        uint32_t position;
        if (m_RxSize == 0 || SearchRing(reply, &position, false) != 0)
            return 0;
        if (character == 0)
            return reply.Length;
        start = Advance(position, CAN_HEADER);
    } else if (character == 0) {
        return static_cast<int>(RxWaiting());
    }
    // In framed mode the scan runs on past the reply, up to the head.
    return FindInRing(start, character);
}

int CQivCom::FindInRing(uint32_t start, uint8_t character) const {
    // In at most two pieces: up to the head, or up to the end of the
    // storage and then from its start.
    uint32_t before = 0;
    for (uint32_t p = Advance(start, 0); m_RxSize != 0 && p != m_RxHead;) {
        uint32_t end = p < m_RxHead ? m_RxHead : m_RxSize;
        const uint8_t *piece = &m_pRxBuffer[p];
        if (const void *hit = std::memchr(piece, character, end - p))
            return static_cast<int>(before +
                                    static_cast<uint32_t>(static_cast<const uint8_t *>(hit) - piece) + 1);
        before += end - p;
        p = end == m_RxSize ? 0 : end;
    }
    return 0;
}

int CQivCom::Read(void *buffer, uint32_t n, bool nulTerminate) {
    if (!HasDevice() && !m_pSocket) {
        LogText(LogColour::Red, "Warning: Read failed because communication port is not openned.\r\n");
        return 0;
    }
    uint32_t available = 0;
    uint32_t start = m_RxTail;
    CanPacket reply{};
    uint32_t position = 0;
    bool found = false;
    if (m_RxSize == 0) {
        // Without storage nothing is ever received: report the time-out at once.
    } else if (m_WrapperMode) {
        found = FindWrappedReply(0, m_Settings.RxTimeOut, reply, position) == 0;
        if (found) {
            available = reply.Length;
            start = Advance(position, CAN_HEADER);
        }
    } else {
        // Bytes that already wait are taken without asking the port again;
        // otherwise each pull comes once the link has bytes, and at least
        // one is made.
        available = RxWaiting();
        if (available < n) {
            sys::Deadline deadline(m_Settings.RxTimeOut);
            do {
                available = PullWhenReady(deadline);
            } while (available < n && !deadline.expired());
        }
    }
    if (available < n) {
        NoteTimeOut();
        LogFormat(LogColour::Red, "Error: Timeout error on Read() functions. Wanted%u/Got%u.\r\n", n,
                  available);
        return -8;
    }
    CopyOut(start, buffer, n);
    if (nulTerminate)
        static_cast<char *>(buffer)[n] = '\0';
    if (!m_WrapperMode)
        m_RxTail = Advance(m_RxTail, n);
    else if (found)
        RxBufferRemove(position);
    LogTransaction(LogColour::Green, static_cast<const uint8_t *>(buffer), static_cast<int>(n));
    return static_cast<int>(n);
}

int CQivCom::Wait4LF(uint32_t ms) {
    if (ms == 0)
        return 0;
    // A line already in the ring is found without asking the port (nor the
    // clock). Each pull comes once the link has bytes (bytes the USB layer
    // holds count as arrived), so that a reply costs one wait and one read;
    // at least one pull is made.
    int position = RingRxLen('\n');
    if (position != 0)
        return position;
    sys::Deadline deadline(ms);
    do {
        BlockOnLink(deadline.remaining());
        position = GetRxLen('\n');
    } while (position == 0 && !deadline.expired());
    return position;
}

void CQivCom::DumpRx() {
    m_RxHead = m_RxTail = 0;
    if (m_Settings.Type == 1 && m_Serial.isOpen()) {
        m_Serial.purge(true, true);
    } else if (m_Settings.Type == 2 && m_Usb.isOpen()) {
        // The driver's buffer is drained directly: a wait for a wrapped reply
        // here would only delay every discard by RxTimeOut.
        int waiting = GetLenUSB(0);
        if (waiting > 0) {
            std::vector<uint8_t> dropped(static_cast<size_t>(waiting));
            ReadUSB(dropped.data(), static_cast<uint32_t>(waiting));
        }
    }
}
