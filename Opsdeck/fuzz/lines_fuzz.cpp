// The parsers of '!' and '*' run-list lines on any text.
#include "OpsDeckMacro.h"
#include "cmd_parse.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string line(reinterpret_cast<const char *>(data), size);
    // Cut at the first NUL, since the parsers see C strings; with no NUL, substr keeps the whole
    // input.
    line = line.substr(0, line.find('\0'));
    // Separate copies, because each splitter writes into its text.
    std::string a = line, b = line;
    int values[LL_MAX_VALUES];
    Low_Level_Cmd_String_Parse(a.data(), values);
    char *words[SCRIPT_MAX_WORDS + 1];
    // Only a result above 1 makes words[0] a word rather than the null end marker.
    if (Control_Cmd_String_Parse(b.data(), words) > 1)
        look_up(words[0]);
    is_sequence_command(seq_cmd_list, line.c_str());
    return 0;
}
