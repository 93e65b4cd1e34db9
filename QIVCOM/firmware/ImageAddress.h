// The address of a transfer: where the next word goes, and where the last one
// went. The controller takes a word's upper 16 bits from a separate
// extended-address command, so a transfer has to know when a word starts a new
// 64 KiB segment; the first word of a transfer always does.
#pragma once

#include <cstdint>

class ImageAddress {
public:
    // A new transfer: address 0, no word transferred yet.
    void Reset() {
        m_Current = 0;
        m_HasLast = false;
    }

    uint32_t Current() const { return m_Current; }
    void Set(uint32_t address) { m_Current = address; }
    // Keeps the segment, replaces the offset within it.
    void SetLow16(uint16_t offset) { m_Current = (m_Current & 0xFFFF0000u) | offset; }

    // True when the word at the current address needs the extended address
    // sent first: nothing has been transferred yet, or its segment differs
    // from that of the last word.
    bool StartsNewSegment() const { return !m_HasLast || (m_Current >> 16) != (m_Last >> 16); }

    // The word at the current address is done: it becomes the last word and
    // the address moves on by its length.
    void Advance(uint32_t length) {
        m_Last = m_Current;
        m_HasLast = true;
        m_Current += length;
    }

private:
    uint32_t m_Current = 0;
    uint32_t m_Last = 0;
    bool m_HasLast = false;
};
