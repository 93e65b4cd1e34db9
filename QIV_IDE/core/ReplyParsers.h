// Parsers of the controller's reply lines to the macro commands. Each takes
// one line as received (with or without its line end) and never reads past it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline bool IsAcceptanceLine(std::string_view line) {
    return line.substr(0, 2) == ":A";
}
inline bool IsRefusalLine(std::string_view line) {
    return line.substr(0, 2) == ":N";
}
inline bool StartsWithDigit(std::string_view line) {
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// The controller's error number of a refusal: the decimal number from the
// first '-', 0 when the line has none.
int ParseErrorCode(std::string_view line);

// Feature availability from an "IsAvail" reply: the first decimal number;
// a refusal, a '-' before the number, or no number at all mean 0.
int ParseIsAvailReply(std::string_view line);

// The decimal number a line begins with, 0 when it begins otherwise.
uint32_t ParseByteCount(std::string_view line);

// True for the line that sometimes precedes a byte count in a download:
// ':', 'A', ' ', LF.
bool IsAcceptanceBeforeCount(std::string_view line);

struct MacroRow {
    uint32_t number = 0;
    std::string name; // at most 15 characters
    uint32_t size = 0;
    int type = 0; // 1 for a macro whose type field begins with 'R'
    uint32_t inSize = 0;
    uint32_t outSize = 0;
    uint32_t args = 0;
    uint32_t labels = 0;
};

// A directory row (a line beginning with a digit). A type field beginning
// with neither 'R' nor 'I' takes `previousType` (the type of the row before).
MacroRow ParseMacroRow(std::string_view line, int previousType);

// True for the directory's memory line: 'M' first and 'y' sixth.
bool IsMemoryLine(std::string_view line);
// The list caption for a memory line, the digits as received:
// "Macro Directory.  MemUsed:12.5%".
std::string MemoryCaption(std::string_view line);
