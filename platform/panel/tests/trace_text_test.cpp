// Traces as a terminal shows them: no byte of a command or reply moves the
// cursor or changes the terminal's state.
#include "panel/trace_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TraceText, ControlBytesAreEscapedAndTheRestKept) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view trace;
        std::string shown;
    } cases[] = {
        {"SEND [WHERE X\r]", "SEND [WHERE X\\r]"},
        {"RECV [:A 12\r\n]", "RECV [:A 12\\r\\n]"},
        {"a\tb", "a\\tb"},
        {"\x1B[2J\x7F\x01"sv, "\\x1B[2J\\x7F\\x01"},
        {"\0"sv, "\\x00"},
        {"C:\\r", "C:\\\\r"}, // a backslash of the trace is not an escape
        {" ~\x80\xFF", " ~\x80\xFF"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(panel::traceText(c.trace), c.shown) << c.shown;
}

} // namespace
