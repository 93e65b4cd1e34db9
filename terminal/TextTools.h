// Texts the programs' terminals build: the ASCII table that the macro IDE
// and the USB terminal print, the command a typed line becomes, and text
// broken into display lines of bounded length.
#pragma once

#include <cstddef>
#include <string>

// The table of codes 0 to 255 in 8 column groups of 32 rows, CR line ends.
std::string AsciiTableText();

// The most characters of a typed line that the IDE's terminal sends.
inline constexpr size_t kTerminalLineMax = 1022;

// The command for a terminal line as typed: LFs removed, ended right after
// its first CR, at most `maxChars` characters before it, and always ending
// with one CR.
std::string TerminalLineToSend(const std::string &line, size_t maxChars = kTerminalLineMax);

// `text` with a soft line break (0x0B) before every character that would
// make a display line longer than `maxChars`, the line at the insertion
// point holding `column` characters already. CR, LF and 0x0B end a line.
std::string BreakLongLines(const std::string &text, size_t column, size_t maxChars);
