/*
 * Turns received bytes into terminal text, either plainly or with escapes, counts BEL bytes for
 * beeps, and formats a local time stamp for received lines.
 */
#include "ReceivedText.h"

#include "sys/sys.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t BEL = 7;

bool printable(uint8_t b) {
    return b >= 0x20 && b <= 0x7E;
}

} // namespace

std::string ReceivedDisplayText(const uint8_t *bytes, size_t count, const DisplayOptions &options) {
    std::string text;
    // LFOnColon has no effect in plain mode.
    if (!options.DisplayAll && !options.BinaryMode) {
        text.reserve(count);
        for (size_t i = 0; i < count; ++i)
            if (bytes[i] != 0)
                text += static_cast<char>(bytes[i]);
        return text;
    }
    // At most "<255>" and a line end per byte.
    text.reserve(count * 6);
    for (size_t i = 0; i < count; ++i) {
        uint8_t b = bytes[i];
        if (options.BinaryMode || !printable(b)) {
            char escaped[8];
            // "<%03u>" always gives five characters; for example, 13 gives "<013>", then a CR, six
            // in all. `escaped` has room for the five characters and the NUL.
            std::snprintf(escaped, sizeof escaped, "<%03u>", static_cast<unsigned>(b));
            text += escaped;
            if (b == '\r' || b == '\n')
                text += '\r';
        } else {
            text += static_cast<char>(b);
        }
        // In DisplayAll mode a printable ':' shows as itself, then a line feed. In BinaryMode it
        // shows as "<058>", then the line feed.
        if (options.LFOnColon && b == ':')
            text += '\n';
    }
    return text;
}

size_t CountBells(const uint8_t *bytes, size_t count) {
    return static_cast<size_t>(std::count(bytes, bytes + count, BEL));
}

std::string TimeStampText() {
    sys::LocalTime t = sys::localTime();
    char stamp[48];
    // millisecond / 10 gives hundredths, so 347 ms shows as ".34".
    std::snprintf(stamp, sizeof stamp, "[%04d/%02d/%02d %02d:%02d:%02d.%02d]\r", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond / 10);
    return stamp;
}
