// The link's reply parsers and the reply register.
#include "Kyv300_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case reads its bytes low byte first, and at most three count: bit 23 is the sign, so
// {0x00,0x00,0x80} gives -8388608 and the fourth byte of {0x01,0x02,0x83,0x04} is dropped. Shorter
// input is never sign-extended (0xFF 0xFF gives 65535), and no bytes give 0.
TEST(ReplyRegister, SignExtendsFromBit23WhateverTheWidth) {
    struct Case {
        std::vector<unsigned char> bytes;
        int value;
    } cases[] = {
        {{0xC8}, 200},
        {{0xFF, 0xFF}, 65535},
        {{0x00, 0x00, 0x80}, -8388608},
        {{0xFF, 0xFF, 0x7F}, 8388607},
        {{0x01, 0x02, 0x03, 0x04}, 0x030201},
        {{0x01, 0x02, 0x83, 0x04}, static_cast<int>(0xFF830201u)},
        {{}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reply_register_value(c.bytes.data(), static_cast<int>(c.bytes.size())), c.value);
}

TEST(VersionText, SignedBytesAndTenths) {
    // The fifth byte is tenths and is read as signed: 125 shows "12.5", and -5 shows "-0.5".
    const unsigned char a[6] = {'0', 3, 15, 9, 125, 0};
    const unsigned char b[6] = {'0', 12, 31, 99, static_cast<unsigned char>(-5), 0};
    char text[33];
    version_text(a, text, sizeof text);
    EXPECT_STREQ(text, "12.5 03/15/09 ");
    version_text(b, text, sizeof text);
    EXPECT_STREQ(text, "-0.5 12/31/99 ");
    // convert_version writes the same fields as version_text, with " - " between them and no
    // trailing space.
    convert_version(a, text, sizeof text);
    EXPECT_STREQ(text, "12.5 - 03/15/09");
}

// Only ":A" and then a signed number counts, with or without a space between them; anything else
// gives -1. A number too large for an int stops at 2147483647.
TEST(ParseValue, OnlyAnAcceptanceWithANumber) {
    struct Case {
        const char *text;
        int value;
    } cases[] = {{":A 1234", 1234},
                 {":A -1", -1},
                 {":A +7\n", 7},
                 {":A5", 5},
                 {":N -3", -1},
                 {":A", -1},
                 {":A x", -1},
                 {"", -1},
                 {"A 12", -1},
                 {":A 250", 250},
                 {":A 99999999999", 2147483647}};
    for (const auto &c : cases)
        EXPECT_EQ(parse_value(c.text), c.value) << c.text;
}

TEST(ParseHighStatusError, LetterOrErrorNumber) {
    struct Case {
        const char *text;
        int letter;
        int err;
    } cases[] = {
        {":A A", 'A', 0},   {":A B\n", 'B', 0}, {":A N", 'N', 0}, {":N 12", 'N', 12},
        {":N -2", 'N', -2}, {":N 0", 'N', 0},   {":A", 0, 0},     {":A ", 0, 0},
        {"junk", 'N', -1},  {"", 'N', -1},      {":N", 'N', -1},
    };
    for (const auto &c : cases) {
        // The err value of 99 shows that every case writes err, even when the text cannot be
        // parsed.
        int err = 99;
        EXPECT_EQ(parse_high_status_error(c.text, &err), c.letter) << c.text;
        EXPECT_EQ(err, c.err) << c.text;
    }
}

TEST(ParseValueError, NumberAndErrorByLetter) {
    int err = 5;
    EXPECT_EQ(parse_value_error(":A 12", &err), 12);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(parse_value_error(":N -4", &err), -4);
    EXPECT_EQ(err, -4);
    EXPECT_EQ(parse_value_error("", &err), 0);
    EXPECT_EQ(err, 0);
    // parse_high_status skips any spaces after ":A" and returns the next letter, or 0 when there
    // is none.
    EXPECT_EQ(parse_high_status(":A B 3"), 'B');
    EXPECT_EQ(parse_high_status(":A  N"), 'N');
    EXPECT_EQ(parse_high_status(":A"), 0);
    EXPECT_EQ(parse_high_status("x"), 0);
}

} // namespace
