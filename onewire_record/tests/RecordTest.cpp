// The record library: CRC, day numbers, views of the device data and record
// files.
#include "JulianDay.h"
#include "OneWireRecord.h"
#include "RecordFile.h"
#include "RecordViews.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace {

// The nine ASCII digits are the usual CRC check input; the expected 0xA1 pins both the polynomial
// and the bit order.
TEST(PageCrc, IsTheOneWireCrc8OverBytes8To38) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc8(reinterpret_cast<const uint8_t *>(check.data()), check.size()), 0xA1);

    OneWireRecord record;
    // All-zero bytes keep a zero CRC at zero: crc ^ data is 0 at every bit, so 0x8C is never
    // applied.
    EXPECT_EQ(ComputePageCrc(record), 0);
    // Bytes 8 and 38 are the two ends of the covered range.
    record.bytes[8] = 0x31;
    record.bytes[38] = 0x07;
    const uint8_t crc = ComputePageCrc(record);
    // 31 bytes is 39 - 8, the whole covered span.
    EXPECT_EQ(crc, Crc8(record.bytes.data() + 8, 31));
    EXPECT_NE(crc, 0);
    // The ROM identifier and the CRC byte itself are not covered.
    for (size_t i : {0u, 3u, 7u, 39u}) {
        OneWireRecord changed = record;
        changed.bytes[i] ^= 0x5A;
        EXPECT_EQ(ComputePageCrc(changed), crc) << "byte " << i;
    }
    for (size_t i : {8u, 20u, 38u}) {
        OneWireRecord changed = record;
        changed.bytes[i] ^= 0x01;
        // A single flipped bit inside the covered span always changes a CRC.
        EXPECT_NE(ComputePageCrc(changed), crc) << "byte " << i;
    }
    // A record whose byte 39 holds its CRC checks to zero over bytes 8..39.
    record.bytes[39] = crc;
    EXPECT_EQ(Crc8(record.bytes.data() + 8, 32), 0);
}

TEST(Record, FieldsAreLittleEndianAndTheRomIdPrintsWithoutLeadingZeros) {
    OneWireRecord r;
    const uint8_t rom[8] = {0x2D, 0x05, 0xA0, 0x00, 0x1F, 0x0C, 0x00, 0xE3};
    std::copy(std::begin(rom), std::end(rom), r.bytes.begin());
    // Bytes 05 A0 00 1F 0C 00 print as 5, A0, 0, 1F, C, 0 and run together as "5A001FC0".
    EXPECT_EQ(RomIdText(r), "Family:0x2D, SN:0x5A001FC0, CRC:0xE3");
    // -2 becomes 0xFFFFFFFE and is stored FE FF FF FF. SerialNumber casts it back to -2.
    r.SetField(OW_SERIAL_NUMBER, 4, static_cast<uint32_t>(-2));
    // 0x12345 stored in two bytes keeps 45 23 and leaves byte 22 alone.
    r.SetField(OW_DEVICE_TYPE, 2, 0x12345);
    EXPECT_EQ(r.SerialNumber(), -2);
    EXPECT_EQ(r.bytes[8], 0xFE);
    EXPECT_EQ(r.DeviceType(), 0x2345) << "low 16 bits kept";
    EXPECT_EQ(r.bytes[20], 0x45);
    EXPECT_EQ(r.bytes[22], 0) << "nothing beyond the field's width";
}

// A false `back` marks a date outside 1801..2099 or an invalid one. 2100-01-01 gives
// LAST_DAY_NUMBER + 1, which does not convert back; invalid dates give 0, below FIRST_DAY_NUMBER.
TEST(DayNumbers, ConvertBothWaysWithinTheirRange) {
    struct Case {
        CivilDate date;
        int32_t dayNumber;
        bool back; // the number converts back to the date
    } cases[] = {
        {{1970, 1, 1}, 2440588, true},  {{2000, 1, 1}, 2451545, true},   {{2010, 2, 11}, 2455239, true},
        {{1801, 1, 1}, 2378862, true},  {{2099, 12, 31}, 2488069, true}, {{2037, 1, 1}, 2465060, true},
        {{2000, 2, 29}, 2451604, true}, {{1800, 12, 31}, 0, false},      {{2100, 1, 1}, 2488070, false},
        {{2000, 0, 1}, 0, false},       {{2000, 13, 1}, 0, false},       {{2000, 1, 0}, 0, false},
        {{2000, 1, 32}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day));
        EXPECT_EQ(DayNumberOfDate(c.date), c.dayNumber);
        auto back = DateOfDayNumber(c.dayNumber);
        EXPECT_EQ(back.has_value(), c.back);
        // The date is compared only when a date was both expected and returned, so a wrong
        // has_value is reported once, not twice.
        if (back && c.back) {
            EXPECT_EQ(*back, c.date);
        }
    }
    // Outside the range nothing converts, the extremes included.
    for (int32_t n : {0, -1, FIRST_DAY_NUMBER - 1, LAST_DAY_NUMBER + 1, INT_MIN, INT_MAX})
        EXPECT_FALSE(DateOfDayNumber(n).has_value()) << n;
    // A far year converts without overflow.
    EXPECT_GT(DayNumberOfDate({100000, 1, 1}), 0);
}

// Types 3, 6 and 65535 fill the gaps and reach the top of the uint16 range, all falling to Stage.
TEST(Views, MapEachTabsFieldsToTheirBytes) {
    struct Case {
        uint16_t deviceType;
        DeviceTab tab;
        const char *caption;
        size_t fields;
        const char *firstLabel;
    } cases[] = {
        {0, TAB_STAGE, "Stage", 9, "Axis Range"},     {1, TAB_FILTERWHEEL, "FilterWheel", 10, "Aperture Num"},
        {2, TAB_FOCUS, "Focus", 7, "Encoder Type"},   {3, TAB_STAGE, "Stage", 9, "Axis Range"},
        {4, TAB_INDEXER, "Indexer", 9, "Index Size"}, {5, TAB_CAROUSAL, "Carousal", 9, "Carousal Size"},
        {6, TAB_STAGE, "Stage", 9, "Axis Range"},     {65535, TAB_STAGE, "Stage", 9, "Axis Range"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TabOfDeviceType(c.deviceType), c.tab) << c.deviceType;
        EXPECT_STREQ(TabCaption(c.tab), c.caption);
        auto view = ViewFields(c.tab);
        ASSERT_EQ(view.size(), c.fields);
        EXPECT_STREQ(view[0].label, c.firstLabel);
    }

    // Every byte from 26 to 38 belongs to exactly one field of the wide
    // views; the Focus view leaves 26..29 out.
    for (int tab : {TAB_STAGE, TAB_FILTERWHEEL, TAB_FOCUS}) {
        // Indices 0..38 exist because every view's fields end at byte 38.
        int owners[39] = {};
        for (const ViewField &f : ViewFields(tab))
            for (size_t i = 0; i < f.width; ++i)
                ++owners[f.offset + i];
        for (int b = 26; b <= 38; ++b)
            EXPECT_EQ(owners[b], tab == TAB_FOCUS && b < 30 ? 0 : 1) << "tab " << tab << " byte " << b;
    }
    // The filter wheel lists its kick and coast bytes out of byte order.
    auto wheel = ViewFields(TAB_FILTERWHEEL);
    EXPECT_STREQ(wheel[6].label, "CloseCoast");
    EXPECT_EQ(wheel[6].offset, 36u);
    EXPECT_STREQ(wheel[7].label, "CloseKick");
    EXPECT_EQ(wheel[7].offset, 35u);
    // Focus and Stage spell the resolution label differently, and both spellings are pinned.
    EXPECT_STREQ(ViewFields(TAB_FOCUS)[1].label, "EncoderRes");
    EXPECT_STREQ(ViewFields(TAB_STAGE)[3].label, "Encoder Res");
}

class RecordFileTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so folder_ must stay above `dir`, which copies its
    // path.
    TempFolder folder_{"qiv1wire-file"};
    const std::string dir = folder_.path();
};

TEST_F(RecordFileTest, RoundTripsExactlyFortyBytes) {
    OneWireRecord r;
    for (size_t i = 0; i < r.bytes.size(); ++i)
        r.bytes[i] = static_cast<uint8_t>(0xF0 ^ i);
    const std::string path = dir + "/stage.owi";
    ASSERT_TRUE(WriteRecordFile(path, r));
    EXPECT_EQ(readText(path), std::string(r.bytes.begin(), r.bytes.end()));
    OneWireRecord back;
    std::string reason;
    ASSERT_TRUE(ReadRecordFile(path, back, reason)) << reason;
    EXPECT_EQ(back.bytes, r.bytes);
}

TEST_F(RecordFileTest, ShortOrMissingFilesChangeNothing) {
    OneWireRecord r;
    // Filling with 0x77 makes any partial copy into `out` visible.
    r.bytes.fill(0x77);
    std::ofstream(dir + "/short.owi", std::ios::binary) << std::string(39, 'x');
    std::ofstream(dir + "/empty.owi", std::ios::binary);
    std::ofstream(dir + "/long.owi", std::ios::binary) << std::string(41, 'x');
    // Sizes 39, 0 and 41, a missing file, and "" (which names the folder itself) must all fail.
    for (const std::string name : {"short.owi", "empty.owi", "long.owi", "missing.owi", ""}) {
        OneWireRecord out = r;
        std::string reason;
        EXPECT_FALSE(ReadRecordFile(dir + "/" + name, out, reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_EQ(out.bytes, r.bytes) << name;
    }
}

TEST_F(RecordFileTest, AFailedSaveKeepsTheOldFile) {
    const std::string path = dir + "/kept.owi";
    OneWireRecord old;
    old.bytes.fill(0x11);
    ASSERT_TRUE(WriteRecordFile(path, old));
    // A mode other than the default lets the later save show that replacing keeps permissions.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);

    // Files may grow to 10 bytes only: the write of the new record fails.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 10 bytes is below the record's 40, so the new record cannot be written whole.
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    OneWireRecord fresh;
    fresh.bytes.fill(0x22);
    const bool saved_ok = WriteRecordFile(path, fresh);
    // The limit and handler are restored before any check runs, so later writes are not capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(readText(path), std::string(40, '\x11'));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    // A successful save keeps the permissions of the file it replaces.
    ASSERT_TRUE(WriteRecordFile(path, fresh));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(readText(path), std::string(40, '\x22'));
    // Nor can a folder be saved over.
    EXPECT_FALSE(WriteRecordFile(dir, fresh));
}

} // namespace
