/*
 * Checks the text that CHexImageWriter writes to upload.hex in a temporary folder. It covers the
 * records of a full upload, the true counts of an upload stopped early, the type 04 record between
 * segments, when AppendWord reports a full record, and the refusals when the file cannot be
 * created or written. WriteUpload drives the writer as an upload would, and Lines reads the file
 * back as records without their CR LF.
 */
#include "ImageTransfer.h"
#include "testing/temp_folder.h"

#include "firmware/HexImageWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class HexImageWriterTest : public ::testing::Test {
protected:
    // Every test writes the same path, and each open truncates it, so a test may upload several
    // times and check only the last file.
    HexImageWriterTest() { m_Writer.SetPath(m_Folder.path("upload.hex")); }

    // getline drops the LF, so a CR left at the end shows that the record ended in CR LF.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(readText(m_Writer.Path()));
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.back(), '\r') << "every record ends in CR LF";
            line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    TempFolder m_Folder{"firmware"};
    std::vector<ShownMessage> m_Messages;
    CHexImageWriter m_Writer{RecordMessages(m_Messages)};
};

// Byte i is i modulo 256, so 0x20000 bytes repeat 0x00 to 0xFF.
std::vector<uint8_t> Counting(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// A full upload of 512 bytes: the segment record, 32 full data records, the
// end record.
TEST_F(HexImageWriterTest, WritesAFullUpload) {
    // 512 bytes make 32 records of 16. The first sums 0x10 and 0x00 to 0x0F (0x78) to 0x88, so its
    // checksum is 0x100 - 0x88 = 0x78.
    ASSERT_EQ(WriteUpload(m_Writer, Counting(512), 0x1FF), 0);
    EXPECT_TRUE(m_Messages.empty());
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(lines[0], ":020000020000FC");
    EXPECT_EQ(lines[1], ":10000000000102030405060708090A0B0C0D0E0F78");
    EXPECT_EQ(lines[2], ":10001000101112131415161718191A1B1C1D1E1F68");
    EXPECT_EQ(lines[32], ":1001F000F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF87");
    EXPECT_EQ(lines[33], ":00000001FF");
    for (std::size_t i = 1; i <= 32; ++i)
        EXPECT_EQ(lines[i].substr(0, 3), ":10") << i;
}

// An upload ended after five words: its last record says 4 bytes and sums
// them, and no empty record follows a full one.
TEST_F(HexImageWriterTest, EndsEarlyWithTrueCounts) {
    // Five words are 20 bytes: one full record, then 4 bytes at 0x0010 whose record sums to 0x5A,
    // giving checksum 0xA6.
    ASSERT_EQ(WriteUpload(m_Writer, Counting(512), 0x1FF, 5), 0);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{":020000020000FC", ":10000000000102030405060708090A0B0C0D0E0F78",
                                        ":0400100010111213A6", ":00000001FF"}));

    // Four words fill one record exactly, and no empty record follows it.
    ASSERT_EQ(WriteUpload(m_Writer, Counting(512), 0x1FF, 4), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           ":020000020000FC", ":10000000000102030405060708090A0B0C0D0E0F78", ":00000001FF"}));

    // One word gives the segment record, one 4-byte record and the end record.
    ASSERT_EQ(WriteUpload(m_Writer, Counting(512), 0x1FF, 1), 0);
    EXPECT_EQ(Lines().size(), 3u);
}

// Data of the second segment follows its extended linear address; an upload
// whose last byte ends a segment ends without announcing the next one.
TEST_F(HexImageWriterTest, AnnouncesSegmentsOnlyBeforeTheirData) {
    // 0x20000 bytes are two segments of 4096 records each, with one type 04 record between them.
    ASSERT_EQ(WriteUpload(m_Writer, Counting(0x20000), 0x1FFFF), 0);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1 + 4096 + 1 + 4096 + 1u);
    EXPECT_EQ(lines[4096].substr(0, 9), ":10FFF000");
    // The bytes 0x02, 0x04 and 0x01 sum to 7, hence checksum 0xF9.
    EXPECT_EQ(lines[4097], ":020000040001F9");
    EXPECT_EQ(lines[4098].substr(0, 9), ":10000000");
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 9), ":10FFF000");
    // After the last byte the address lies in segment 2, but no record announces it because no
    // data follows.
    EXPECT_EQ(lines.back(), ":00000001FF");
}

TEST_F(HexImageWriterTest, AppendWordSaysWhenTheRecordIsFull) {
    ASSERT_EQ(m_Writer.WriteRecord(1), 0);
    EXPECT_FALSE(m_Writer.AppendWord(0x03020100));
    EXPECT_FALSE(m_Writer.AppendWord(0x07060504));
    EXPECT_FALSE(m_Writer.AppendWord(0x0B0A0908));
    // Four words make 16 bytes, so the fourth reports the record full.
    EXPECT_TRUE(m_Writer.AppendWord(0x0F0E0D0C));
    // A word beyond a full record starts the next record instead of being lost.
    EXPECT_FALSE(m_Writer.AppendWord(0x13121110));
    // Writes the second record, holding the fifth word at 0x0010, then the end record.
    ASSERT_EQ(m_Writer.WriteRecord(-1), 0);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{":020000020000FC", ":10000000000102030405060708090A0B0C0D0E0F78",
                                        ":0400100010111213A6", ":00000001FF"}));
}

TEST_F(HexImageWriterTest, ReportsAFileItCannotCreateOrWrite) {
    struct Case {
        const char *name;
        std::string path;
        std::string message;
    } const cases[] = {
        {"missing folder", m_Folder.path("missing/upload.hex"), "Unable to open file. 2"},
        {"device that is full", "/dev/full", "Unable to write file. 28"},
    };
    // A missing folder makes the open fail with ENOENT (2). /dev/full opens, but its first write,
    // the segment record, fails with ENOSPC (28).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_Messages.clear();
        m_Writer.SetPath(c.path);
        EXPECT_EQ(m_Writer.WriteRecord(1), -1);
        EXPECT_FALSE(m_Writer.IsOpen());
        ASSERT_EQ(m_Messages.size(), 1u);
        EXPECT_EQ(m_Messages[0].text, c.message);
        EXPECT_EQ(m_Messages[0].caption, "File Error");
        m_Writer.AppendWord(0);
        EXPECT_EQ(m_Writer.WriteRecord(0), -1) << "no record can be written";
        EXPECT_EQ(m_Writer.WriteRecord(2), -1);
        EXPECT_EQ(m_Writer.WriteRecord(-1), 0) << "finishing without a file does nothing";
        // The refusals after a failed open add no message.
        EXPECT_EQ(m_Messages.size(), 1u);
    }
}

} // namespace
