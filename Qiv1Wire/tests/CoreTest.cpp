// The unlock code and the editor's numeric fields.
#include "DecimalField.h"
#include "UnlockCode.h"

#include "registry/registry.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The cases fix the float read. A value typed exactly at a bound can land outside the interval
// after single-precision rounding, as the first and third cases show. Leading blanks are skipped
// and trailing text is ignored. Text with no number, a negative value and "nan" are all refused,
// because nan fails both comparisons.
TEST(UnlockCode, KeepsItsSinglePrecisionReadAndDoublePrecisionCompare) {
    struct Case {
        const char *typed;
        bool accepted;
    } cases[] = {
        {"352.408", false},                           // read as 352.40799..., below the interval
        {"352.40805", true},     {"352.4081", false}, // read as 352.40810..., above it
        {" 352.40805xyz", true}, {"abc", false},      {"", false}, {"-352.40805", false}, {"nan", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnlockCodeAccepted(c.typed, FACTORY_UNLOCK_INTERVAL), c.accepted) << c.typed;
}

TEST(UnlockCode, TheIntervalIsASetting) {
    TempFolder root("qiv1wire-registry");
    // QIV_REGISTRY points the registry at the temporary folder, so the first load finds no stored
    // bounds and gives the factory interval.
    setenv("QIV_REGISTRY", root.path().c_str(), 1);
    UnlockInterval factory = LoadUnlockInterval();
    EXPECT_EQ(factory.low, 352.408);
    EXPECT_EQ(factory.high, 352.4081);

    registry::Key key;
    ASSERT_TRUE(key.create("SOFTWARE\\Vesk\\Qiv1Wire"));
    // "10" parses and replaces the low bound, while the malformed high bound keeps its factory
    // value. So "12" lies inside the interval and "9.5" lies below it.
    key.setString("UnlockLow", "10");
    key.setString("UnlockHigh", "not a number");
    UnlockInterval stored = LoadUnlockInterval();
    EXPECT_EQ(stored.low, 10.0);
    EXPECT_EQ(stored.high, 352.4081) << "a malformed bound keeps its factory value";
    EXPECT_TRUE(UnlockCodeAccepted("12", stored));
    EXPECT_FALSE(UnlockCodeAccepted("9.5", stored));

    // The variable is removed so that later tests use the registry as it was.
    unsetenv("QIV_REGISTRY");
}

TEST(DecimalField, ReadsAsPercentDKeepingTheLowBits) {
    struct Case {
        const char *text;
        // Each case is compared on its low 32 bits: "-1" wraps to all ones, 2^32 to 0 and 2^32 + 1
        // to 1.
        uint32_t low32;
    } cases[] = {
        {"", 0},           {"abc", 0},        {"42", 42}, {"  42x", 42}, {"-1", 0xFFFFFFFF},
        {"+7", 7},         {"4294967296", 0}, // 2^32: the low 32 bits
        {"4294967297", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ParseDecimalField(c.text)), c.low32) << c.text;
    // However long, the number's low bits: 10^23 mod 2^32.
    EXPECT_EQ(static_cast<uint32_t>(ParseDecimalField("100000000000000000000000")), 0xF6800000u);
    // 65537 is 65536 + 1, so its low 16 bits are 1. 300 - 256 = 44 in eight bits.
    EXPECT_EQ(static_cast<uint16_t>(ParseDecimalField("65537")), 1);
    EXPECT_EQ(static_cast<uint8_t>(ParseDecimalField("300")), 44);
}

} // namespace
