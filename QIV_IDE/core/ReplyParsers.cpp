/*
 * Turns the controller's reply lines into numbers and directory rows. A few private scanners share
 * a position index that each one advances through a string_view. Decimal numbers saturate at the
 * 32-bit maximum instead of wrapping, and no scanner reads past the end of the view. ParseMacroRow
 * chains field reads and space skips in the column order of a directory row, while each of the
 * other parsers looks at one line on its own.
 */
#include "ReplyParsers.h"

#include <limits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an unsigned decimal number at `pos` (after any blanks, like "%u"),
// saturating instead of overflowing. False when no digit is there.
bool readUnsigned(std::string_view s, size_t &pos, uint32_t &out) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n'))
        ++pos;
    if (pos >= s.size() || !isDigit(s[pos]))
        return false;
    // The value builds up in 64 bits and is clamped after every digit, so "99999999999" gives
    // 4294967295 instead of wrapping. The clamp also keeps v small enough that v * 10 can never
    // overflow 64 bits.
    uint64_t v = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        v = v * 10 + static_cast<uint64_t>(s[pos++] - '0');
        if (v > std::numeric_limits<uint32_t>::max())
            v = std::numeric_limits<uint32_t>::max();
    }
    out = static_cast<uint32_t>(v);
    return true;
}

size_t firstDigit(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (isDigit(s[i]))
            return i;
    return std::string_view::npos;
}

bool isFieldEnd(char c) {
    // A NUL also ends a field, so a zero byte inside a line cuts that field short.
    return c == ' ' || c == '\r' || c == '\n' || c == '\0';
}

void skipSpaces(std::string_view s, size_t &pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

std::string_view field(std::string_view s, size_t &pos) {
    size_t start = pos;
    while (pos < s.size() && !isFieldEnd(s[pos]))
        ++pos;
    return s.substr(start, pos - start);
}

uint32_t fieldNumber(std::string_view f) {
    size_t pos = 0;
    uint32_t v = 0;
    // A field with no digits, such as an empty one, leaves v at 0, and the row member becomes 0.
    readUnsigned(f, pos, v);
    return v;
}

} // namespace

int ParseErrorCode(std::string_view line) {
    size_t minus = line.find('-');
    if (minus == std::string_view::npos)
        return 0;
    size_t pos = minus + 1;
    uint32_t v = 0;
    // The digit must come straight after the '-', because readUnsigned on its own would skip
    // blanks first. So ":N -110" gives -110, while "- 5" gives 0.
    if (pos >= line.size() || !isDigit(line[pos]) || !readUnsigned(line, pos, v))
        return 0;
    // A number above INT_MAX maps to INT_MIN, since its negation would not fit in an int.
    return v > static_cast<uint32_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::min()
                                                                      : -static_cast<int>(v);
}

int ParseIsAvailReply(std::string_view line) {
    if (IsRefusalLine(line))
        return 0;
    size_t digit = firstDigit(line);
    // A '-' anywhere before the first digit, as in "x-3", gives 0, so the result is never
    // negative.
    if (digit == std::string_view::npos || line.substr(0, digit).find('-') != std::string_view::npos)
        return 0;
    uint32_t v = 0;
    readUnsigned(line, digit, v);
    return v > static_cast<uint32_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(v);
}

uint32_t ParseByteCount(std::string_view line) {
    if (!StartsWithDigit(line))
        return 0;
    size_t pos = 0;
    uint32_t v = 0;
    readUnsigned(line, pos, v);
    return v;
}

bool IsAcceptanceBeforeCount(std::string_view line) {
    return line.size() >= 4 && line[0] == ':' && line[1] == 'A' && line[2] == ' ' && line[3] == '\n';
}

MacroRow ParseMacroRow(std::string_view line, int previousType) {
    MacroRow row;
    size_t pos = 0;
    row.number = fieldNumber(field(line, pos));
    skipSpaces(line, pos);
    row.name = std::string(field(line, pos).substr(0, 15));
    skipSpaces(line, pos);
    row.size = fieldNumber(field(line, pos));
    skipSpaces(line, pos);
    // The fourth column is read only to step over it.
    field(line, pos);
    skipSpaces(line, pos);
    size_t typeStart = pos;
    std::string_view type = field(line, pos);
    // For example, a type of "RAM" gives 1, "IO" gives 0, and "X" or an empty field keeps
    // previousType.
    row.type = type.empty() ? previousType : type[0] == 'R' ? 1 : type[0] == 'I' ? 0 : previousType;
    // The four counts start at the first digit from the type column onward. Reading stops at the
    // first count with no digit, and the counts not reached keep 0.
    size_t digit = firstDigit(line.substr(typeStart));
    if (digit != std::string_view::npos) {
        pos = typeStart + digit;
        uint32_t *values[] = {&row.inSize, &row.outSize, &row.args, &row.labels};
        for (uint32_t *v : values)
            if (!readUnsigned(line, pos, *v))
                break;
        // A labels value of 65535 is stored as 0.
        if (row.labels == 65535)
            row.labels = 0;
    }
    return row;
}

bool IsMemoryLine(std::string_view line) {
    return line.size() > 5 && line[0] == 'M' && line[5] == 'y';
}

std::string MemoryCaption(std::string_view line) {
    std::string whole = "0", fraction = "0";
    size_t pos = firstDigit(line);
    if (pos != std::string_view::npos) {
        size_t start = pos;
        // Each digit run is capped at 10 characters, so the caption stays bounded however long the
        // line is.
        while (pos < line.size() && isDigit(line[pos]) && pos - start < 10)
            ++pos;
        whole = std::string(line.substr(start, pos - start));
        // The fraction is taken only when a digit follows the dot. For "12." the caption shows
        // "12.0%", and a line with no digit shows "0.0%".
        if (pos < line.size() && line[pos] == '.' && pos + 1 < line.size() && isDigit(line[pos + 1])) {
            start = ++pos;
            while (pos < line.size() && isDigit(line[pos]) && pos - start < 10)
                ++pos;
            fraction = std::string(line.substr(start, pos - start));
        }
    }
    return "Macro Directory.  MemUsed:" + whole + "." + fraction + "%";
}
