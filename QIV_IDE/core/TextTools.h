// Texts the IDE builds for the terminal: the ASCII table and the line that
// Enter sends to the controller.
#pragma once

#include <string>

// The table of codes 0 to 255 in 8 column groups of 32 rows, CR line ends.
std::string AsciiTableText();

inline constexpr size_t kTerminalLineMax = 1022;

// The command for a terminal line as typed: LFs removed, ended right after
// its first CR, at most 1022 characters, and always ending with one CR.
std::string TerminalLineToSend(const std::string &line);
