// How the panel reads its fields and its poll rate.
#include "PanelValues.h"

#include <gtest/gtest.h>

// FieldValue takes the number at the front of the text. Leading space is skipped and reading stops
// at the first non-digit, so " -42x" gives -42. Text without a number, including the empty string,
// gives 0. A number too large for 64 bits gives INT64_MAX.
TEST(PanelValues, FieldsReadTheirLeadingNumberIn64Bits) {
    struct Case {
        const char *text;
        int64_t value;
    };
    for (const Case &c : {Case{"100", 100}, Case{" -42x", -42}, Case{"abc", 0}, Case{"", 0},
                          Case{"99999999999", 99999999999}, Case{"999999999999999999999", INT64_MAX}})
        EXPECT_EQ(FieldValue(c.text), c.value) << c.text;
}

// PollPeriod clamps the rate to 10..60000 ms. Zero, negative and 9 all give 10, while 60001 and
// INT64_MAX give 60000.
TEST(PanelValues, PollPeriodKeepsToTenMsToAMinute) {
    struct Case {
        int64_t rate;
        uint32_t period;
    };
    for (const Case &c : {Case{0, 10}, Case{-5, 10}, Case{9, 10}, Case{10, 10}, Case{100, 100},
                          Case{60000, 60000}, Case{60001, 60000}, Case{70000, 60000}, Case{INT64_MAX, 60000}})
        EXPECT_EQ(PollPeriod(c.rate), c.period) << c.rate;
}

// The range is that of a signed 24-bit value, -2^23 to 2^23-1.
TEST(PanelValues, PositionsFitIn24Bits) {
    EXPECT_TRUE(FitsPosition(8388607));
    EXPECT_TRUE(FitsPosition(-8388608));
    EXPECT_FALSE(FitsPosition(8388608));
    EXPECT_FALSE(FitsPosition(-8388609));
}

// A line counts as a motor only when a number is followed by VRAK, VRAKU or VRAKO. The cut-short
// "3 VRA" does not count.
TEST(PanelValues, OnlyMotorModulesAreAxes) {
    struct Case {
        const char *line;
        bool motor;
    };
    for (const Case &c : {Case{"3 VRAK  V1.2", true}, Case{"12 VRAKU V1.1", true}, Case{"7 VRAKO V1.1", true},
                          Case{"12 GORPA V1.1", false}, Case{"14 TOLVI V1.1", false}, Case{"0 OFF", false},
                          Case{"0 Failed", false}, Case{"3 VRA", false}, Case{"", false}})
        EXPECT_EQ(IsMotorModuleLine(c.line), c.motor) << c.line;
}
