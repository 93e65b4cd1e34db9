// How the terminal shows a chunk of received bytes, by display option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DisplayOptions {
    bool DisplayAll = false; // escape the bytes that are not printable
    bool BinaryMode = false; // escape every byte
    bool LFOnColon = false;  // a line feed after each ':' (escaping modes only)
};

// The text of a chunk. In the escaping modes a byte shows as "<%03u>" (with
// a CR after it when it is CR or LF) and printable bytes as themselves; in
// plain mode the bytes show as they came, less any NUL, so that a NUL does
// not hide what follows it.
std::string ReceivedDisplayText(const uint8_t *bytes, size_t count, const DisplayOptions &options);

// The BEL bytes of a chunk: one beep each.
size_t CountBells(const uint8_t *bytes, size_t count);

// "[yyyy/mm/dd hh:mm:ss.cc]" and a CR, of the local time now.
std::string TimeStampText();
