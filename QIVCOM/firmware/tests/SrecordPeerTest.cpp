// The srecord tools as independent peers: images they write are read as they
// meant them, and images the writer produces read back with them to exactly
// the bytes uploaded.
#include "ImageTransfer.h"
#include "SrecordTool.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class SrecordPeerTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so a missing srec_cat shows up as one failure with
    // the install hint.
    void SetUp() override {
        ASSERT_TRUE(SrecordInstalled()) << "srec_cat not found: install the srecord package";
    }
    TempFolder m_Folder{"firmware"};
};

struct Region {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

// Flattens the regions into address and byte pairs in the order given, which matches the order
// ReadImage hands them out for ascending regions.
std::vector<std::pair<uint32_t, uint8_t>> Expected(const std::vector<Region> &regions) {
    std::vector<std::pair<uint32_t, uint8_t>> expected;
    for (const auto &region : regions)
        for (std::size_t i = 0; i < region.bytes.size(); ++i)
            expected.emplace_back(region.address + static_cast<uint32_t>(i), region.bytes[i]);
    return expected;
}

TEST_F(SrecordPeerTest, ReadsImagesWrittenBySrecCat) {
    // The first case puts 1000 bytes at 0x1FF00 and so ends at 0x202E7, across the 0x20000
    // boundary. The last puts 50 bytes at 0xFFFF0010, near the top of the 32-bit space.
    struct Case {
        const char *name;
        std::vector<std::string> format; // srec_cat's output format options
        std::vector<Region> regions;
    } const cases[] = {
        {"Intel HEX across two segments", {"-intel"}, {{0x1FF00, TestBytes(1000, 1)}}},
        {"Intel HEX, two regions", {"-intel"}, {{0x100, TestBytes(77, 2)}, {0x30000, TestBytes(300, 3)}}},
        {"Intel HEX, 13-byte records", {"-intel", "-output_block_size=13"}, {{0x7FF0, TestBytes(1000, 4)}}},
        {"S1", {"-motorola", "-address-length=2"}, {{0x1230, TestBytes(1000, 5)}}},
        {"S2 across two segments", {"-motorola", "-address-length=3"}, {{0x1FF00, TestBytes(1000, 6)}}},
        {"S3, two regions, 7-byte records",
         {"-motorola", "-address-length=4", "-output_block_size=7"},
         {{0x00400000, TestBytes(90, 7)}, {0xFFFF0010, TestBytes(50, 8)}}},
    };
    for (const auto &c : cases) {
        // Every case runs with both LF and CRLF line ends.
        for (const char *lineEnd : {"nl", "crlf"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + lineEnd);
            std::vector<std::string> command = {"srec_cat"};
            for (std::size_t i = 0; i < c.regions.size(); ++i) {
                // Each region goes into its own binary file, which -offset places at the region's
                // address.
                std::string input = m_Folder.write("region" + std::to_string(i) + ".bin", c.regions[i].bytes);
                command.insert(command.end(),
                               {input, "-binary", "-offset", std::to_string(c.regions[i].address)});
            }
            std::string image = m_Folder.path("image.txt");
            command.insert(command.end(), {"-o", image});
            command.insert(command.end(), c.format.begin(), c.format.end());
            command.push_back(std::string("-line-termination=") + lineEnd);
            // ASSERT ends the whole test, not just this case, when srec_cat fails.
            ASSERT_EQ(RunTool(command), 0);

            CHexImageReader reader;
            reader.SetPath(image);
            // ScanFile must succeed first, and TotalSize must then count exactly the bytes of all
            // the regions.
            ASSERT_EQ(reader.ScanFile(), 0);
            std::vector<std::pair<uint32_t, uint8_t>> expected = Expected(c.regions);
            EXPECT_EQ(reader.TotalSize(), expected.size());
            ReadImageResult result = ReadImage(reader);
            EXPECT_EQ(result.end, 0);
            EXPECT_TRUE(result.paddedWithFF);
            EXPECT_EQ(result.bytes, expected);
        }
    }
}

// Uploads of each size the controller offers, and one ended early: srec_cat
// checks every record's count and checksum as it converts the file to binary.
TEST_F(SrecordPeerTest, ReadsBackEveryUploadExactly) {
    struct Case {
        const char *name;
        uint32_t lastAddress;
        std::size_t stopAfter;
    } const cases[] = {
        {"module personality", 0x1FF, 0},
        {"interface personality", 0x14FF, 0},
        {"interface application code", 0x3FFFF, 0},
        {"terminated after five words", 0x1FF, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Holds one byte per address up to lastAddress inclusive, seeded with lastAddress so each
        // case gets its own bytes; 0x1FF gives 512 bytes, or 128 words.
        std::vector<uint8_t> flash = TestBytes(c.lastAddress + 1, c.lastAddress);
        CHexImageWriter writer;
        writer.SetPath(m_Folder.path("upload.hex"));
        // Gives 0 only when every writer result was 0.
        ASSERT_EQ(WriteUpload(writer, flash, c.lastAddress, c.stopAfter), 0);
        if (c.stopAfter != 0)
            flash.resize(4 * c.stopAfter);

        std::string binary = m_Folder.path("upload.bin");
        // The binary that srec_cat makes from the file must equal the flash bytes exactly.
        ASSERT_EQ(RunTool({"srec_cat", writer.Path(), "-intel", "-o", binary, "-binary"}), 0);
        EXPECT_EQ(readBytes(binary), flash);
        std::string expected = m_Folder.write("flash.bin", flash);
        // srec_cmp gives a second comparison, independent of the conversion above.
        EXPECT_EQ(RunTool({"srec_cmp", writer.Path(), "-intel", expected, "-binary"}), 0);

        // And a download of the uploaded file sends the same bytes back.
        CHexImageReader reader;
        reader.SetPath(writer.Path());
        // There is no ScanFile here; ReadImage works on the written file directly.
        ReadImageResult image = ReadImage(reader);
        EXPECT_EQ(image.end, 0);
        EXPECT_EQ(image.bytes, Expected({{0, flash}}));
    }
}

} // namespace
