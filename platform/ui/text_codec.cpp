#include "ui/text_codec.h"

namespace ui {
namespace {

// 0x80-0x9F of Windows-1252; 0 marks the five bytes the code page leaves
// undefined, which show as the C1 control of the same number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t charOf(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
        return kHigh[b - 0x80];
    return char16_t(b);
}

} // namespace

QString fromBytes(const std::string &bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (unsigned char b : bytes)
        out.append(QChar(charOf(b)));
    return out;
}

unsigned char toByte(QChar c) {
    char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    if (u >= 0x80 && u < 0xA0) // the undefined bytes come back as themselves
        return static_cast<unsigned char>(u);
    return '?';
}

std::string toBytes(const QString &text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text)
        out.push_back(static_cast<char>(toByte(c)));
    return out;
}

} // namespace ui
