/*
 * Turns the controller's replies into values: the bytes of a binary reply into a signed register
 * value, a six-byte version record into text, and ASCII lines that begin with ':' into a number, a
 * state letter or an error code. The ASCII parsers walk the text with scanInt and scanChar, which
 * move the caller's pointer past what they took.
 */
#include "Kyv300_replies.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// A "%d" conversion that never overflows: leading white space, a sign and
// digits; the value saturates at the ends of int.
bool scanInt(const char *&p, int &value) {
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char *q = p;
    bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q)))
        return false;
    // Digits stop adding once v passes INT_MAX, so v stays below 10 * INT_MAX + 10 and fits in
    // long long; the clamp then saturates, so "-99999999999" gives INT_MIN.
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*q)); ++q)
        if (v <= INT_MAX)
            v = v * 10 + (*q - '0');
    v = negative ? -v : v;
    value = static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
    p = q;
    return true;
}

// A "%c" after a blank in the format: the next character that is not
// white space.
char scanChar(const char *&p) {
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return *p ? *p++ : 0;
}

// A byte of 0x19 gives 2.5, and one of 0xFB, read as -5, gives -0.5.
double tenths(unsigned char b) {
    return static_cast<signed char>(b) / 10.0;
}

int sbyte(unsigned char b) {
    return static_cast<signed char>(b);
}

} // namespace

int reply_register_value(const unsigned char *bytes, int n) {
    unsigned char reg[4] = {0, 0, 0, 0};
    for (int i = 0; i < n && i < 4; ++i)
        reg[i] = bytes[i];
    // The fourth byte is always replaced by the sign of bit 23: the bytes 00 00 80 give
    // 0xFF800000, that is -8388608.
    reg[3] = (reg[2] & 0x80) ? 0xFF : 0;
    return static_cast<int>(static_cast<unsigned>(reg[0]) | static_cast<unsigned>(reg[1]) << 8 |
                            static_cast<unsigned>(reg[2]) << 16 | static_cast<unsigned>(reg[3]) << 24);
}

void version_text(const unsigned char record[6], char *text, size_t size) {
    std::snprintf(text, size, "%3.1f %02d/%02d/%02d ", tenths(record[4]), sbyte(record[1]), sbyte(record[2]),
                  sbyte(record[3]));
}

void convert_version(const unsigned char record[6], char *text, size_t size) {
    std::snprintf(text, size, "%3.1f - %02d/%02d/%02d", tenths(record[4]), sbyte(record[1]), sbyte(record[2]),
                  sbyte(record[3]));
}

bool scan_accepted_value(const char *text, int *value) {
    if (!text || text[0] != ':' || text[1] != 'A')
        return false;
    const char *p = text + 2;
    return scanInt(p, *value);
}

int parse_value(const char *text) {
    int v = 0;
    return scan_accepted_value(text, &v) ? v : -1;
}

int parse_high_status_error(const char *text, int *err) {
    *err = 0;
    // For ":A R" the character at index 3 is 'R'; for ":A" alone, text[2] is the NUL and the
    // result is 0.
    if (text[0] && text[1] == 'A')
        return text[2] ? static_cast<unsigned char>(text[3]) : 0;
    const char *p = text;
    // Skips the colon and the letter, so ":N 12" leaves " 12" for scanInt and *err becomes 12.
    for (int i = 0; i < 2 && *p; ++i)
        ++p;
    int v = 0;
    *err = scanInt(p, v) ? v : -1;
    return 'N';
}

int parse_value_error(const char *text, int *err) {
    const char *p = text;
    char letter = 0;
    int v = 0;
    // Text without a leading ':' keeps letter 0 and v 0, so both the result and *err are 0.
    if (*p == ':') {
        ++p;
        letter = *p ? *p++ : 0;
        if (!scanInt(p, v))
            v = 0;
    }
    *err = letter == 'A' ? 0 : v;
    return v;
}

int parse_high_status(const char *text) {
    const char *p = text;
    if (*p != ':')
        return 0;
    ++p;
    if (!*p)
        return 0;
    // For ":A R 3", scanChar then skips the blank and returns 'R'.
    ++p; // the first letter
    return static_cast<unsigned char>(scanChar(p));
}
