// Feeds arbitrary received chunks through every display mode: the text stays
// within six characters a byte, and plain mode drops only the NULs.
#include "ReceivedText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (unsigned mode = 0; mode < 8; ++mode) {
        DisplayOptions options{(mode & 1) != 0, (mode & 2) != 0, (mode & 4) != 0};
        std::string text = ReceivedDisplayText(data, size, options);
        if (text.size() > 6 * size)
            __builtin_trap();
        bool plain = !options.DisplayAll && !options.BinaryMode;
        if (plain && text.size() != size - static_cast<size_t>(std::count(data, data + size, 0)))
            __builtin_trap();
        if (!plain && text.find('\0') != std::string::npos)
            __builtin_trap();
    }
    if (CountBells(data, size) > size)
        __builtin_trap();
    return 0;
}
