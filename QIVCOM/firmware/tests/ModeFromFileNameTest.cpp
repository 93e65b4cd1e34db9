/*
 * Table checks of ModeFromFileName on Windows, POSIX and mixed paths and on its 256-character
 * limit, and of the hex digit conversions both ways.
 */
#include "firmware/ModeFromFileName.h"
#include "firmware/HexDigits.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeFromFileName, TakesTheLastModeBeforeTheFirstDot) {
    // The expected mode is the number after the last M or m in the name past the final / or \,
    // before its first dot. A value wider than 32 bits falls back to the mode before it, so
    // M10_M4294967296 gives 10.
    struct Case {
        const char *path;
        unsigned mode;
    } const cases[] = {
        {"C:\\fw\\mc_M10.hex", 10},
        {"MOTOR_M11_REV2.S19", 11},
        {"image.M10.hex", 0},
        {"/home/user/fw/mc_m10.hex", 10},
        {"/home/user/M20/image.hex", 0},
        {"C:\\M20\\image.hex", 0},
        {"fw/M20\\mc_M30.hex", 30},
        {"fw\\M20/mc_M40.hex", 40},
        {"\\M60.hex", 60},
        {"M10_M40.hex", 40},
        {"boot_m007", 7},
        {"M.hex", 0},
        {"image_M", 0},
        {"MM62", 62},
        {"M4294967295.hex", 4294967295u},
        {"M10_M4294967296.hex", 10},
        {"M99999999999999999999999.hex", 0},
        {"", 0},
        {"/home/user/", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModeFromFileName(c.path), c.mode) << c.path;
    // A null path gives 0, as an empty one does.
    EXPECT_EQ(ModeFromFileName(nullptr), 0u);
}

TEST(ModeFromFileName, LooksAtTheFirst256CharactersOfTheName) {
    std::string name(250, 'x');
    // With 250 x's, _M11 ends at index 253 of the name. Four more x's push its digits past the
    // first 256 characters, which leaves no mode.
    EXPECT_EQ(ModeFromFileName(("/fw/" + name + "_M11.hex").c_str()), 11u);
    name += "xxxx";
    EXPECT_EQ(ModeFromFileName(("/fw/" + name + "_M11.hex").c_str()), 0u);
}

TEST(HexDigits, ConvertBothWays) {
    const std::pair<char, int> values[] = {
        {'0', 0},  {'9', 9},  {'A', 10},  {'F', 15}, {'a', 10}, {'f', 15}, {'G', -1},  {'g', -1},   {':', -1},
        {'/', -1}, {' ', -1}, {'\r', -1}, {'@', -1}, {'`', -1}, {'S', -1}, {'\0', -1}, {'\xFF', -1}};
    for (auto [c, value] : values)
        EXPECT_EQ(HexDigitValue(c), value) << static_cast<int>(c);
    const std::pair<unsigned, char> digits[] = {{0, '0'},  {9, '9'},  {10, 'A'},
                                                {15, 'F'}, {16, 'F'}, {0xFFFFFFFF, 'F'}};
    for (auto [nibble, c] : digits)
        EXPECT_EQ(HexChar(nibble), c) << nibble;
}

} // namespace
