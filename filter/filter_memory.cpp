// Memory peek and poke: a set-up frame names the space, address and length;
// the read frame's terminator goes out only after its reply bytes came.
#include "filter_memory.h"

#include "filter.h"

#include "cvi-usb.h"
#include "panel/panel.h"

#include <cstring>

namespace {

constexpr int DUMP_BUFFER = 256;
constexpr int DUMP_ROW = 16;

// Spaces 5, 6, 7 as a write names them.
constexpr char POKE_SPACE_OFFSET = 4;
constexpr char FIRST_POKE_READ_SPACE = 5, LAST_POKE_READ_SPACE = 7;

unsigned char DumpBuffer[DUMP_BUFFER];

void MemoryFrame(unsigned short address, char space, unsigned char last) {
    // The address goes low byte first: 0x1234 sends 0x34, 0x12, then the space code and a fourth
    // byte, which is the length's low byte for a peek and the value for a poke.
    const unsigned char data[4] = {static_cast<unsigned char>(address & 0xFF),
                                   static_cast<unsigned char>(address >> 8),
                                   static_cast<unsigned char>(space), last};
    SendCommand(LL_MEMORY, 4, data);
}

} // namespace

void SetupPeek(char space, unsigned short address, unsigned short length) {
    // Only the low byte of the length is sent, so 300 (0x12C) sets up 44 bytes and 256 sets up
    // none.
    MemoryFrame(address, space, static_cast<unsigned char>(length & 0xFF));
}

int Peek(unsigned short count, unsigned char *buffer) {
    QivComWrtByte(ComPort, DeviceNumber);
    QivComWrtByte(ComPort, LL_MEMORY_READ);
    int value;
    // A null buffer asks for one byte and returns it as read.
    if (!buffer) {
        QivComWrtByte(ComPort, 1);
        value = QivComRdByte(ComPort);
    } else {
        // The count is cut to its low byte in both the request and the read, so a count of 256
        // asks for nothing.
        QivComWrtByte(ComPort, count & 0xFF);
        if (QivComRd(ComPort, reinterpret_cast<char *>(buffer), count & 0xFF) < 0)
            MessagePopup("Comm Error:", "Error in peek()");
        // The buffer's first byte is returned whether or not the read succeeded.
        value = buffer[0];
    }
    QivComWrtByte(ComPort, LL_END);
    return value;
}

void Poke(char space, unsigned short address, unsigned char value) {
    if (space == MEM_SPACE_PARAMS)
        return;
    // Spaces 5 to 7 go out as 1 to 3, so 7 is sent as 3.
    if (space >= FIRST_POKE_READ_SPACE && space <= LAST_POKE_READ_SPACE)
        space = static_cast<char>(space - POKE_SPACE_OFFSET);
    MemoryFrame(address, space, value);
}

void Dump255(char space, unsigned short address, unsigned char length) {
    // Bytes that a failed read did not bring print as 0, not as those of
    // the last dump.
    memset(DumpBuffer, 0, sizeof DumpBuffer);
    SetupPeek(space, address, length);
    Peek(length, DumpBuffer);
    StdioPrintf("\n--- Data Dump at 0x%X len=%d ---\n", address, length);
    // Rows start every 16 bytes: a length of 40 prints rows at 0, 16 and 32, with 8 bytes in the
    // last; length is at most 255, which fits the 256-byte buffer.
    for (int row = 0; row < length; row += DUMP_ROW) {
        // The row address wraps at 16 bits.
        StdioPrintf("0x%4X: ", static_cast<unsigned short>(address + row));
        char text[DUMP_ROW + 1] = "";
        int n = 0;
        for (; n < DUMP_ROW && row + n < length; ++n) {
            unsigned char b = DumpBuffer[row + n];
            StdioPrintf("%2X ", b);
            // Only printable ASCII 32..126 shows as itself; every other byte shows as '.'.
            text[n] = b >= 32 && b <= 126 ? static_cast<char>(b) : '.';
        }
        text[n] = '\0';
        StdioPrintf("  %s\n", text);
    }
}

int DBPrint(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Dump255(MEM_SPACE_GENERAL, 0, 64);
    return 0;
}

void RegisterMemoryCallbacks(void) {
    RegisterCtrlCallback("DBPrint", DBPrint);
}
