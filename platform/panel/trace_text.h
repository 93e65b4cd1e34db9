// A trace as it is written to a terminal: the bytes that would move the
// cursor or change what the terminal shows are written as C escapes.
#pragma once

#include <string>
#include <string_view>

namespace panel {

// `text` with CR, LF and tab as \r, \n and \t, every other control byte and
// DEL as \xHH, and the backslash as \\ (so that an escape in the result is
// never a backslash of the trace itself). Other bytes are kept as they are.
std::string traceText(std::string_view text);

} // namespace panel
