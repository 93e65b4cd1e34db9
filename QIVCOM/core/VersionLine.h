// The interface's answer to "VER\r": the first number of the line is the
// version, and the word BOOT after it says the interface runs its boot code.
#pragma once

#include <cstdint>

struct VersionLine {
    float version = 0.0f; // single precision, as the line is read
    uint32_t bootCode = 0;
};

// Parses the first `length` characters of `line`, which holds a NUL at
// `length` or before.
VersionLine ParseVersionLine(const char *line, int length);
