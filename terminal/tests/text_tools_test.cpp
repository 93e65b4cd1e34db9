/*
 * Checks the TextTools builders against worked outputs: the table's shape and sample cells, typed
 * lines turned into commands at both line limits, and soft breaks with a bound of 4.
 */
#include "TextTools.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

TEST(AsciiTable, RowsAndColumns) {
    std::string table = AsciiTableText();
    std::vector<std::string> lines;
    std::stringstream in(table);
    // Splitting on CR gives the two heading lines and 32 rows, so row r is lines[r + 2].
    for (std::string line; std::getline(in, line, '\r');)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(lines[2].substr(0, 16), "  0   0 ^@ NUL  ");
    EXPECT_EQ(lines[33].substr(0, 16), " 31  1F ^_ US   ");
    // Row 0 ends with code 224; code 173 (row 13) shows a space.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 11), "224  E0   \xE0");
    EXPECT_NE(lines[15].find("173  AD       "), std::string::npos);
    EXPECT_NE(lines[3].find(" 65  41   A    "), std::string::npos);
}

TEST(TerminalLine, CommandFromTypedLine) {
    struct Case {
        std::string typed;
        size_t max;
        std::string sent;
    };
    const Case cases[] = {
        {"VER", kTerminalLineMax, "VER\r"},
        {"VER\r", kTerminalLineMax, "VER\r"},
        {"V\nER\r junk", kTerminalLineMax, "VER\r"},
        {"", kTerminalLineMax, "\r"},
        {std::string(1500, 'a'), kTerminalLineMax, std::string(1022, 'a') + "\r"},
        // The USB terminal's line is cut one shorter and still ends with CR.
        {std::string(1022, 'a'), 1021, std::string(1021, 'a') + "\r"},
        {std::string(1021, 'a') + "\r", 1021, std::string(1021, 'a') + "\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TerminalLineToSend(c.typed, c.max), c.sent) << c.typed.substr(0, 20);
}

TEST(DisplayLines, LongLinesBreakAtTheBound) {
    struct Case {
        std::string text;
        size_t column;
        std::string shown;
    };
    const Case cases[] = {
        {"abcdefgh", 0,
         "abcd\x0B"
         "efgh"},
        {"abcdefghi", 0,
         "abcd\x0B"
         "efgh\x0B"
         "i"},
        {"abcdef", 3,
         "a\x0B"
         "bcde\x0B"
         "f"},
        // Every line end starts a new count, whichever it is.
        {"abc\r\nabcd\rab\x0B"
         "abcde",
         0,
         "abc\r\nabcd\rab\x0B"
         "abcd\x0B"
         "e"},
        {"", 9, ""},
        {"\r", 9, "\r"},
    };
    // Every case uses a bound of 4; in the "abcdef" case three characters are already on the line,
    // so only 'a' fits before the first break.
    for (const Case &c : cases)
        EXPECT_EQ(BreakLongLines(c.text, c.column, 4), c.shown) << c.text;
}
