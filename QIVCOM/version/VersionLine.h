// The interface's answer to "VER\r", as the library, the macro IDE and the
// 1-Wire configurator read it: the first number of the line is the version,
// and the word BOOT after it says the interface runs its boot code.
#pragma once

#include <cstdint>
#include <string_view>

struct VersionLine {
    float version = 0.0f; // single precision, as the line is read
    uint32_t bootCode = 0;
};

// The number is looked for up to the line's first NUL, as in a C string;
// a line without a digit gives version 0.
VersionLine ParseVersionLine(std::string_view line);
