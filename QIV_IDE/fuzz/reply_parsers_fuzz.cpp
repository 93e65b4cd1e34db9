// Feeds arbitrary controller lines through every reply parser of the IDE.
#include "ReplyParsers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view line(reinterpret_cast<const char *>(data), size);
    // Taking previousType from the low bit of the size tries both 0 and 1 as the inherited type.
    MacroRow row = ParseMacroRow(line, size & 1);
    // Traps when a name is longer than 15 characters or labels is still 65535, since the parser
    // maps 65535 to 0.
    if (row.name.size() > 15 || row.labels == 65535)
        __builtin_trap();
    if (IsMemoryLine(line))
        MemoryCaption(line);
    ParseErrorCode(line);
    // Traps on a negative availability, which the parser must never return.
    if (ParseIsAvailReply(line) < 0)
        __builtin_trap();
    ParseByteCount(line);
    IsAcceptanceBeforeCount(line);
    return 0;
}
