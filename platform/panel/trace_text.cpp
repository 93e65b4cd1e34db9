/*
 * Copies a trace byte by byte for a terminal. CR, LF, tab and backslash become two-character
 * escapes, and every other byte below 0x20, and 0x7F, becomes \xHH in upper-case hex. All other
 * bytes, those of 0x80 and above included, are kept.
 */
#include "panel/trace_text.h"

#include <cstdio>

namespace panel {

std::string traceText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so bytes of 0x80 and above compare as large values instead of negatives.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escaped[5];
                // Five bytes hold the four characters of \xHH plus the terminating zero.
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace panel
