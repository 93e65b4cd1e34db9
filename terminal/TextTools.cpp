/*
 * Builds terminal texts in single passes: the ASCII table, the command a typed line becomes, and
 * text with soft line breaks, the last keeping only a running column count as state.
 */
#include "TextTools.h"

#include <algorithm>
#include <cstdio>

namespace {

const char *const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

std::string AsciiTableText() {
    std::string text = "|----------------------ASCII TABLE-------------------------||---------------------"
                       "EXT ASCII TABLE---------------------|\r"
                       "DEC HEX ASCII   DEC HEX ASCII  DEC HEX ASCII  DEC HEX ASCII  DEC HEX ASCII  DEC HEX "
                       "ASCII  DEC HEX ASCII  DEC HEX ASCII\r";
    for (unsigned r = 0; r < 32; ++r) {
        char name[8];
        // Control rows show caret notation, r + 64 giving '@' for 0 and '_' for 31, followed by
        // the name padded to three characters.
        std::snprintf(name, sizeof name, "^%c %-3s", static_cast<char>(r + 64), kControlNames[r]);
        char cell[32];
        std::snprintf(cell, sizeof cell, "%3u %3X %s  ", r, r, name);
        text += cell;
        for (unsigned column = 1; column < 8; ++column) {
            // Groups step by 32, so row r holds r, r + 32, up to r + 224; code 173 is shown as a
            // space, and the last group ends the row with CR.
            unsigned code = r + 32 * column;
            char shown = code == 173 ? ' ' : static_cast<char>(code);
            std::snprintf(cell, sizeof cell, column < 7 ? "%3u %3X   %c    " : "%3u %3X   %c\r", code, code,
                          shown);
            text += cell;
        }
    }
    return text;
}

std::string TerminalLineToSend(const std::string &line, size_t maxChars) {
    std::string out;
    for (char c : line) {
        if (c == '\n')
            continue;
        // LFs are dropped wherever they fall; the first CR or reaching maxChars ends the copy, and
        // one CR is always appended, so an empty line sends only CR.
        if (c == '\r' || out.size() == maxChars)
            break;
        out += c;
    }
    return out + '\r';
}

std::string BreakLongLines(const std::string &text, size_t column, size_t maxChars) {
    std::string out;
    // Reserves about one break per maxChars characters; the max with 1 keeps a maxChars of 0 from
    // dividing by zero.
    out.reserve(text.size() + text.size() / std::max<size_t>(maxChars, 1) + 1);
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\x0B') {
            column = 0;
        } else if (column >= maxChars) {
            out += '\x0B';
            column = 1;
        } else {
            ++column;
        }
        out += c;
    }
    return out;
}
