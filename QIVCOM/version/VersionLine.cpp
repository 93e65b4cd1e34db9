#include "version/VersionLine.h"

#include <cstdlib>
#include <string>
#include <strings.h>

namespace {

constexpr size_t MAX_WHOLE_DIGITS = 32;
constexpr size_t MAX_NUMBER = 64;
constexpr size_t BOOT_LENGTH = 4;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

VersionLine ParseVersionLine(std::string_view line) {
    VersionLine parsed;
    size_t digit = 0;
    while (digit < line.size() && line[digit] && !IsDigit(line[digit]))
        ++digit;
    if (digit == line.size() || !line[digit])
        return parsed;
    // Digits, one point and digits: a version has no exponent or sign, and
    // the bounds keep an overlong run of digits finite.
    std::string number;
    size_t at = digit;
    while (at < line.size() && IsDigit(line[at]) && number.size() < MAX_WHOLE_DIGITS)
        number += line[at++];
    if (at < line.size() && line[at] == '.') {
        number += line[at++];
        while (at < line.size() && IsDigit(line[at]) && number.size() < MAX_NUMBER)
            number += line[at++];
    }
    parsed.version = std::strtof(number.c_str(), nullptr);
    // BOOT, in any case, starting from the number on and before the last
    // four characters of the line.
    for (size_t i = digit; i + BOOT_LENGTH < line.size(); ++i)
        if (strncasecmp(line.data() + i, "BOOT", BOOT_LENGTH) == 0) {
            parsed.bootCode = 1;
            break;
        }
    return parsed;
}
