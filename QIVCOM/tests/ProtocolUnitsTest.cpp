// The protocol's arithmetic: sign extension by width, the speed and
// acceleration conversions, and the module type names.
#include "core/LowLevelCommand.h"
#include "core/ModuleTypes.h"
#include "core/MotionUnits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The width decides which bit is the sign. 0x80 in one byte is -128, while bytes FF FF 7F read
// little-endian as 0x7FFFFF keep bit 23 clear and stay 8388607.
TEST(ProtocolUnits, SignExtensionByWidth) {
    struct Case {
        uint8_t bytes[4];
        int width;
        int32_t value;
    };
    const Case cases[] = {
        {{0x80}, 1, -128},
        {{0x7F}, 1, 127},
        {{0xFF, 0xFF}, 2, -1},
        {{0x00, 0x80}, 2, -32768},
        {{0x00, 0x00, 0x80}, 3, -8388608},
        {{0xFF, 0xFF, 0x7F}, 3, 8388607},
        {{0xFF, 0xFF, 0xFF}, 3, -1},
        {{0x01, 0x00, 0x00, 0x80}, 4, static_cast<int32_t>(0x80000001)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SignExtend(LittleEndianValue(c.bytes, c.width), c.width), c.value) << c.width;
}

TEST(ProtocolUnits, SpeedConversions) {
    // As the 85 case shows, the raw value is 65536 minus SPEED_CLOCK / speed, so 0xFC00 leaves
    // 1024 counts. Raw 0 gives the slowest speed, 84, yet 84 cannot be converted back.
    EXPECT_EQ(SpeedFromRaw(0xFC00), 5400);
    EXPECT_EQ(RawFromSpeed(5400), 0xFC00);
    EXPECT_EQ(SpeedFromRaw(0), 84);
    EXPECT_EQ(SpeedFromRaw(0xFFFF), SPEED_CLOCK);
    EXPECT_EQ(RawFromSpeed(SPEED_CLOCK), 0xFFFF);
    EXPECT_EQ(RawFromSpeed(85), 65536 - SPEED_CLOCK / 85);
    // What the 16-bit raw value cannot express.
    for (int32_t speed : {0, -1, 84, SPEED_CLOCK + 1})
        EXPECT_FALSE(RawFromSpeed(speed)) << speed;
}

TEST(ProtocolUnits, AccelerationConversions) {
    // The conversion runs both ways, and each pair multiplies to 1428000 (255 × 5600). 0 and
    // 1428001 have no unit and give false.
    EXPECT_EQ(ConvertAccel(100), 14280);
    EXPECT_EQ(ConvertAccel(14280), 100);
    EXPECT_EQ(ConvertAccel(255), 5600);
    EXPECT_FALSE(ConvertAccel(0));
    EXPECT_FALSE(ConvertAccel(1428001));
}

TEST(ProtocolUnits, ModuleTypeNames) {
    // Types 22 and 30 share one name, and every name is padded to five characters.
    EXPECT_STREQ(ModuleTypeName(18), "TEWK ");
    EXPECT_STREQ(ModuleTypeName(20), "OXU  ");
    EXPECT_STREQ(ModuleTypeName(21), "HUZO ");
    EXPECT_STREQ(ModuleTypeName(22), "OLVEK");
    EXPECT_STREQ(ModuleTypeName(30), "OLVEK");
    for (const char *name : ModuleTypeNames)
        EXPECT_EQ(std::string(name).size(), 5u) << name;
}

} // namespace
