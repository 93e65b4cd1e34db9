/*
 * Every nonzero byte must survive decoding and re-encoding unchanged, and sample bytes decode to
 * their expected characters.
 */
#include "ui/text_codec.h"

#include <gtest/gtest.h>

TEST(TextCodec, Windows1252RoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    EXPECT_EQ(ui::toBytes(ui::fromBytes(all)), all);
    EXPECT_EQ(ui::fromBytes("\x96\x80\xE9"), QString::fromUtf8("\u2013\u20AC\u00E9"));
}
