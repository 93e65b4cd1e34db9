// Any text given as a panel file parses to panels or to an error with a
// line, never a crash.
#include "panel/panel_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    panel::ParseResult r =
        panel::parsePanelFile(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!r.file && r.error.message.empty())
        __builtin_trap();
    return 0;
}
