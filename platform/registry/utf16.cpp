/*
 * Converts between UTF-8 text and UTF-16LE bytes held in std::string, one code point at a time.
 * decodeUtf8 reads a code point and moves the index; utf8ToUtf16le then splits code points above
 * U+FFFF into a surrogate pair, each unit written low byte first. utf16leToUtf8 joins pairs back
 * together and encodes them with appendUtf8. Malformed input on either side becomes U+FFFD instead
 * of failing.
 */
#include "registry/utf16.h"

#include <cstdint>

namespace registry {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and advances past it; invalid sequences
// (truncated, overlong, surrogates, above U+10FFFF) take one byte each.
char32_t decodeUtf8(const std::string &text, size_t &i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The lead byte's high bits give the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
    // 1110xxxx two, 11110xxx three. A stray continuation byte or 0xF8..0xFF gets -1.
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0) {
        ++i;
        return kReplacement;
    }
    if (extra == 0) {
        ++i;
        return lead;
    }
    // Every continuation byte must exist: a lone 0xC3 at the end has i + 1 == size and is
    // replaced.
    if (i + extra >= text.size()) {
        ++i;
        return kReplacement;
    }
    // 0x3F >> extra keeps the lead's payload bits: 0x1F for two-byte forms, 0x0F for three, 0x07
    // for four.
    char32_t code = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // For C3 A9: 0x03 << 6 | 0x29 = 0xE9.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused: C0 80 decodes to 0, below the two-byte minimum 0x80. Stepping
    // only one byte then makes the 80 a replacement of its own.
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return code;
}

// Encodes code points up to U+10FFFF, which is the most that decodeUtf8 or surrogate joining
// yields.
void appendUtf8(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Low byte first, as little-endian order requires.
void appendUnit(std::string &out, uint16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

} // namespace

std::string utf8ToUtf16le(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t code = decodeUtf8(text, i);
        if (code >= 0x10000) {
            // For U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
            code -= 0x10000;
            appendUnit(out, static_cast<uint16_t>(0xD800 | (code >> 10)));
            appendUnit(out, static_cast<uint16_t>(0xDC00 | (code & 0x3FF)));
        } else {
            appendUnit(out, static_cast<uint16_t>(code));
        }
    }
    return out;
}

std::string utf16leToUtf8(const std::string &bytes) {
    auto unit = [&](size_t k) {
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
    };
    // Integer division drops an odd trailing byte.
    size_t count = bytes.size() / 2;
    std::string out;
    for (size_t k = 0; k < count; ++k) {
        char32_t code = unit(k);
        // A high surrogate joins the next unit only when that unit is a low surrogate; ++k then
        // skips the low half.
        if (code >= 0xD800 && code <= 0xDBFF && k + 1 < count && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        appendUtf8(out, code);
    }
    return out;
}

} // namespace registry
