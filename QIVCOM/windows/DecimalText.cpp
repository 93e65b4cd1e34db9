/*
 * Parses typed text as a signed 32-bit decimal through strtoll, rejecting text with no digits,
 * overflow, and anything except blanks after the number.
 */
#include "DecimalText.h"

#include <cerrno>
#include <cstdlib>

std::optional<int32_t> ParseDecimal(const std::string &text) {
    const char *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return static_cast<int32_t>(value);
}
