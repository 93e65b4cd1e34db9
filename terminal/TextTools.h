// Texts the programs' terminals build: the ASCII table that the macro IDE
// and the USB terminal print, and the command a typed line becomes.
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
