/*
 * Checks the reply parsers and the controller error table against fixed reply lines. Macro
 * directory rows are parsed together with the mark of the row before, memory lines are recognised
 * and turned into captions, and error, availability and byte-count replies are read as numbers.
 * Error codes are mapped to texts, with a shared fallback for codes that have none.
 */
#include "ControllerErrorTable.h"
#include "ReplyParsers.h"

#include <gtest/gtest.h>

TEST(MacroRowParse, FieldsAndMarks) {
    struct Case {
        const char *line;
        // The mark carried over from the row before. It appears in want.type when the row has no
        // type field or an unrecognised letter.
        int previousType;
        MacroRow want;
    };
    const Case cases[] = {
        {"3 ABC 1024 x R 800 0 2 65535\r\n", 0, {3, "ABC", 1024, 1, 800, 0, 2, 0}},
        {"12  LONGNAME 2048   y   I 10 20 3 4\n", 1, {12, "LONGNAME", 2048, 0, 10, 20, 3, 4}},
        // Only number, name and size: the sizes are 0 and the mark is the previous row's.
        {"7 XY 300\r\n", 1, {7, "XY", 300, 1, 0, 0, 0, 0}},
        {"7 XY 300\r\n", 0, {7, "XY", 300, 0, 0, 0, 0, 0}},
        // A type field of another letter keeps the previous mark; its digits still count.
        {"1 AB 500 z Q5 6 7 8\n", 1, {1, "AB", 500, 1, 5, 6, 7, 8}},
        // Names longer than 15 characters are cut.
        {"2 ABCDEFGHIJKLMNOPQRS 10 x R\n", 0, {2, "ABCDEFGHIJKLMNO", 10, 1, 0, 0, 0, 0}},
        // Fewer than four numbers: the missing ones are 0.
        {"4 QQ 90 x I 33\n", 1, {4, "QQ", 90, 0, 33, 0, 0, 0}},
        // Saturating rather than overflowing.
        {"99999999999 N 1 x R 1\n", 0, {4294967295u, "N", 1, 1, 1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // Names the failing line in each failure report.
        SCOPED_TRACE(c.line);
        MacroRow row = ParseMacroRow(c.line, c.previousType);
        EXPECT_EQ(row.number, c.want.number);
        EXPECT_EQ(row.name, c.want.name);
        EXPECT_EQ(row.size, c.want.size);
        EXPECT_EQ(row.type, c.want.type);
        EXPECT_EQ(row.inSize, c.want.inSize);
        EXPECT_EQ(row.outSize, c.want.outSize);
        EXPECT_EQ(row.args, c.want.args);
        EXPECT_EQ(row.labels, c.want.labels);
    }
}

TEST(MemoryLine, RecognisedAndCaptionedAsReceived) {
    EXPECT_TRUE(IsMemoryLine("Memory used 12.5%\r\n"));
    EXPECT_FALSE(IsMemoryLine("Mem"));
    EXPECT_FALSE(IsMemoryLine("Macro 1\n"));
    EXPECT_EQ(MemoryCaption("Memory used: 12.5%\r\n"), "Macro Directory.  MemUsed:12.5%");
    // Leading zeros of the fraction stay: 3.05 is not 3.5.
    EXPECT_EQ(MemoryCaption("Memory 3.05%\n"), "Macro Directory.  MemUsed:3.05%");
    // A whole percentage gains a ".0": 7% becomes "MemUsed:7.0%".
    EXPECT_EQ(MemoryCaption("Memory 7%\n"), "Macro Directory.  MemUsed:7.0%");
}

TEST(ReplyLines, NumbersOfEachReply) {
    EXPECT_EQ(ParseErrorCode(":N -110\r\n"), -110);
    // With no digits after ":N", or only a bare minus, the code read is 0.
    EXPECT_EQ(ParseErrorCode(":N\r\n"), 0);
    EXPECT_EQ(ParseErrorCode(":N -\r\n"), 0);

    struct Avail {
        const char *line;
        int want;
    };
    // Only ":A 1" and "BUFSIZE 1" count as available. A zero, a negative number, an error reply, a
    // missing number or an empty line give 0.
    const Avail avail[] = {
        {":A 1\r\n", 1}, {":A 0\r\n", 0}, {"BUFSIZE 1\n", 1}, {":N -101\r\n", 0}, {":A -5\r\n", 0},
        {":A\r\n", 0},   {"", 0}};
    for (const Avail &a : avail)
        EXPECT_EQ(ParseIsAvailReply(a.line), a.want) << a.line;

    EXPECT_EQ(ParseByteCount("14\r\n"), 14u);
    // A line that begins with ":A" gives 0 even when a number follows.
    EXPECT_EQ(ParseByteCount(":A 14\n"), 0u);
    EXPECT_EQ(ParseByteCount(""), 0u);
    // A bare ":A " is told apart from an acceptance that carries a number.
    EXPECT_TRUE(IsAcceptanceBeforeCount(":A \n"));
    EXPECT_FALSE(IsAcceptanceBeforeCount(":A 5\n"));
}

TEST(ControllerErrors, TextsAndFallback) {
    EXPECT_STREQ(ControllerErrorText(-1), "Unknown Command");
    EXPECT_STREQ(ControllerErrorText(-111), "Variable w/o assignment");
    // Codes with no entry get the fallback text, among them zero, a positive code and -102.
    for (int code : {-6, 0, 5, -112, -102})
        EXPECT_STREQ(ControllerErrorText(code), "Unknow Error Code") << code;
    // The message puts the command and code on one line and the code's text on the next.
    EXPECT_EQ(ControllerErrorMessage(-110, "MDELETE"), "MDELETE Error Found: -110 \nUnknow Macro Name");
}
