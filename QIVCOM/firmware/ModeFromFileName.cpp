#include "firmware/ModeFromFileName.h"

#include <cctype>
#include <cstdint>
#include <string_view>

namespace {
// Only this much of a file name is looked at.
constexpr std::size_t kNameLimit = 256;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

unsigned ModeFromFileName(const char *path) {
    if (path == nullptr)
        return 0;
    std::string_view name(path);
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.')).substr(0, kNameLimit);

    unsigned mode = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != 'M' || !IsDigit(name[i + 1]))
            continue;
        // A number too large for a mode is no mode: the user is asked instead.
        uint64_t number = 0;
        std::size_t j = i + 1;
        for (; j < name.size() && IsDigit(name[j]) && number <= UINT32_MAX; ++j)
            number = number * 10 + static_cast<unsigned>(name[j] - '0');
        if (number <= UINT32_MAX)
            mode = static_cast<unsigned>(number);
        i = j - 1;
    }
    return mode;
}
