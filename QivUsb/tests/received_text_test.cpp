// How received chunks show in each display mode.
#include "ReceivedText.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Passes every byte of the string, embedded NULs included, to ReceivedDisplayText; the braces fill
// its options in the order DisplayAll, BinaryMode, LF on colon, the same order the frame uses.
std::string shown(const std::string &bytes, bool displayAll, bool binary, bool lfOnColon) {
    return ReceivedDisplayText(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                               {displayAll, binary, lfOnColon});
}

} // namespace

TEST(ReceivedText, EachDisplayMode) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        bool displayAll, binary, lfOnColon;
        std::string text;
    };
    // Each case is bytes, the three switches, and the expected text. For example, with DisplayAll
    // on, "OK\r\n" shows the CR as <013> and the LF as <010>, and each is followed by a CR. Binary
    // mode shows every byte as a three-digit decimal, so "A" becomes <065>.
    const Case cases[] = {
        {"OK\r\n", false, false, false, "OK\r\n"},
        // A NUL hides nothing after it: only the NULs go.
        {"A\0B\0"s, false, false, false, "AB"},
        {"OK\r\n", true, false, false, "OK<013>\r<010>\r"},
        {"A", false, true, false, "<065>"},
        {"A\0"s, true, false, false, "A<000>"},
        {"\x7F\xE9~ ", true, false, false, "<127><233>~ "},
        // LF on colon in the escaping modes, whether or not anything is escaped.
        {":A 1:", true, false, true, ":\nA 1:\n"},
        {":\x01", true, false, true, ":\n<001>"},
        {"1:", false, true, true, "<049><058>\n"},
        {":A", false, false, true, ":A"},
        {"\x07", true, false, false, "<007>"},
        {"", true, true, true, ""},
    };
    // The streamed flags name the failing case, because the bytes alone repeat across cases.
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.bytes, c.displayAll, c.binary, c.lfOnColon), c.text)
            << c.displayAll << c.binary << c.lfOnColon;
}

TEST(ReceivedText, BellsAndTimeStamps) {
    const uint8_t bytes[] = {7, 'A', 7, 0, 7};
    // Every byte 7 counts, whatever lies between, so 7, 'A', 7, 0, 7 gives 3; the one byte 'A'
    // gives 0.
    EXPECT_EQ(CountBells(bytes, sizeof bytes), 3u);
    EXPECT_EQ(CountBells(bytes + 1, 1), 0u);
    std::string stamp = TimeStampText();
    // The stamp is a bracketed year/month/day and time to hundredths, then a CR.
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{2}\]\r)")))
        << stamp;
}
