// The interface's version line as the library, the macro IDE and the 1-Wire
// configurator read it.
#include "version/VersionLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first number is the version: digits, a point and digits. BOOT in any
// case after it marks the boot code, but only where the line goes on for at
// least one character behind it.
TEST(VersionLine, CaseTable) {
    using namespace std::string_literals;
    struct Case {
        std::string line;
        float version;
        uint32_t boot;
    } cases[] = {
        {"OXU Interface V11.50\n", 11.5f, 0},
        {":A QIV Interface 8.4 \r\n", 8.4f, 0},
        {"Version 10\n", 10.0f, 0},
        {"OXU Interface V3.20 boot\n", 3.2f, 1},
        {"OXU Interface V3.20 Boot Code\n", 3.2f, 1},
        {"OXU Interface\n", 0.0f, 0},
        {"BOOT V2.00\n", 2.0f, 0},
        {"V2.0 BOOT\n", 2.0f, 1},
        {"V2.0 BOOT", 2.0f, 0},
        {"", 0.0f, 0},
        // No exponent, sign or hexadecimal form is read into a version.
        {"V1e3\n", 1.0f, 0},
        {"V-2.5\n", 2.5f, 0},
        {"V0x1A\n", 0.0f, 0},
        // An overlong run of digits stays a finite number.
        {"V" + std::string(60, '9') + "\n", 1e32f, 0},
        // The line ends at a NUL for the number, not for BOOT.
        {"V\0 9.1\n"s, 0.0f, 0},
        {"V7.9\0BOOT\n"s, 7.9f, 1},
    };
    for (const Case &c : cases) {
        VersionLine parsed = ParseVersionLine(c.line);
        EXPECT_EQ(parsed.version, c.version) << c.line;
        EXPECT_EQ(parsed.bootCode, c.boot) << c.line;
    }
    // Only the part of a buffer given counts.
    EXPECT_EQ(ParseVersionLine(std::string_view("OXU V7.90", 4)).version, 0.0f);
}

} // namespace
