/*
 * Checks CHexImageReader against small files written into a temporary folder. It covers every byte
 * that a well-formed Intel HEX or S-record file hands out, with its address; the single message
 * and early end that a malformed record causes; the files refused before any record; how words are
 * cut within records; which segments a transfer announces; and that opening again starts over.
 * Within a test, one fixture reader is pointed at a new file for each case, so each case also
 * relies on scanning or opening to clear what the last one left. ReadImage gives the transfer's
 * end code, bytes and announced segments.
 */
#include "ImageTransfer.h"
#include "testing/temp_folder.h"

#include "firmware/HexImageReader.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

class HexImageReaderTest : public ::testing::Test {
protected:
    // Writes the content to a file in the temporary folder and points the shared reader at it.
    CHexImageReader &Reader(const std::string &content) {
        m_Reader.SetPath(m_Folder.write("image", content));
        return m_Reader;
    }
    // Opening a named pipe for reading would wait for a writer, so this case shows that the reader
    // refuses it without opening it that way.
    std::string MakeFifo() {
        std::string path = m_Folder.path("fifo.hex");
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    TempFolder m_Folder{"firmware"};
    // Declared before the reader, so the vector already exists when the reader's callback is built
    // from it; members are constructed in declaration order.
    std::vector<ShownMessage> m_Messages;
    CHexImageReader m_Reader{RecordMessages(m_Messages)};
};

using Bytes = std::vector<std::pair<uint32_t, uint8_t>>;

// Gives each byte the next address: BytesAt(0x10, {1, 2}) is {(0x10, 1), (0x11, 2)}.
Bytes BytesAt(uint32_t address, std::initializer_list<uint8_t> bytes) {
    Bytes run;
    for (uint8_t byte : bytes)
        run.emplace_back(address++, byte);
    return run;
}

Bytes Join(const Bytes &a, const Bytes &b) {
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

struct GoodCase {
    const char *name;
    std::string file;
    Bytes bytes;
};

// Files the reader takes in full: what it hands out, and where.
TEST_F(HexImageReaderTest, HandsOutEveryByteOfAWellFormedFile) {
    // Records can be checked by hand. ':0400100001020304E2' has count 4 and address 0x0010, so
    // bytes 1 to 4 land at 0x10 to 0x13. Type 02 with value 0x0001 puts offset 0x0010 at
    // 0x00010010. The empty record ':00002000E0' adds no byte. In 'S1051234ABCD3C' the count 5
    // covers 2 address bytes, 2 data bytes and the checksum.
    const GoodCase cases[] = {
        {"intel crlf", ":0400100001020304E2\r\n:00000001FF\r\n", BytesAt(0x10, {1, 2, 3, 4})},
        {"intel lf only, two records", ":020000001122CB\n:02000200AABB97\n:00000001FF\n",
         Join(BytesAt(0, {0x11, 0x22}), BytesAt(2, {0xAA, 0xBB}))},
        {"end record without line end", ":0100000042BD\r\n:00000001FF", BytesAt(0, {0x42})},
        {"no end record", ":0100000042BD\n", BytesAt(0, {0x42})},
        {"lower-case digits", ":02abcd00deadfb\r\n:00000001ff\r\n", BytesAt(0xABCD, {0xDE, 0xAD})},
        {"type 02 sets the upper 16 bits", ":020000020001FB\r\n:01001000559A\r\n:00000001FF\r\n",
         BytesAt(0x00010010, {0x55})},
        {"type 04 sets the upper 16 bits", ":02000004FFAA51\r\n:010000007788\r\n:00000001FF\r\n",
         BytesAt(0xFFAA0000, {0x77})},
        {"types 03 and 05 and empty data change nothing",
         ":0400000300001234B3\r\n:0400000500001234B1\r\n:00002000E0\r\n:01000100AA54\r\n:00000001FF\r\n",
         BytesAt(0x0001, {0xAA})},
        {"nothing read after the end record", ":0100000042BD\r\n:00000001FF\r\ngarbage\r\n",
         BytesAt(0, {0x42})},
        {"S1 and S9, S0 and S5 skipped", "S00600004844521B\r\nS1051234ABCD3C\r\nS5030001FB\r\nS9030000FC\r\n",
         BytesAt(0x1234, {0xAB, 0xCD})},
        {"S2 lf only", "S20601234501028D\nS804000000FB\n", BytesAt(0x012345, {1, 2})},
        {"S3 without end record", "S30701234567EEFF3B\n", BytesAt(0x01234567, {0xEE, 0xFF})},
        {"S-record lower case, end without line end", "S1051234abcd3c\r\nS9030000FC",
         BytesAt(0x1234, {0xAB, 0xCD})},
        {"S1 with no data bytes skipped", "S1030000FC\r\nS104000011EA\r\nS9030000FC\r\n", BytesAt(0, {0x11})},
    };
    // The message list is shared by every case, hence the clear; the expected file type follows
    // the first character.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_Messages.clear();
        CHexImageReader &reader = Reader(c.file);
        ASSERT_EQ(reader.ScanFile(), 0);
        EXPECT_TRUE(m_Messages.empty());
        EXPECT_EQ(reader.TotalSize(), c.bytes.size());
        EXPECT_EQ(reader.FileType(),
                  c.file[0] == ':' ? CHexImageReader::kIntelHexFile : CHexImageReader::kMotorolaFile);
        // ReadImage runs the transfer and returns its end code and the bytes with their addresses.
        ReadImageResult image = ReadImage(reader);
        EXPECT_EQ(image.end, 0);
        EXPECT_EQ(image.bytes, c.bytes);
    }
}

struct BadCase {
    const char *name;
    std::string file;
    Bytes before; // what is handed out before the bad record
};

// A malformed record stops the image there: the scan says so, and a transfer
// gets the bytes before it and then the error, never bytes of the bad record.
TEST_F(HexImageReaderTest, ReportsEveryMalformedRecord) {
    // One byte, 0x42 at address 0, precedes most bad records, so those cases expect it.
    const std::string good = ":0100000042BD\r\n";
    const std::string goodS = "S104000042B9\r\n";
    const Bytes first = BytesAt(0, {0x42});
    // 'count short of the record' has count 1 in a 6-byte record. A 600-digit line is 300 bytes,
    // beyond the 260 that a count of 255 allows. 'S102FFFF' has count 2, too few for address and
    // checksum. 'S2030000FC' has room for two address bytes where S2 needs three.
    const BadCase cases[] = {
        {"character that is no digit", good + ":01000100G2BC\r\n", first},
        {"space inside a record", good + ":01000100 42BC\r\n", first},
        {"count beyond the record", good + ":0500010042BC\r\n", first},
        {"count short of the record", good + ":0100010042BC00\r\n", first},
        {"count of 255 on a short line", ":FF000000" + std::string(20, '0') + "\r\n", {}},
        {"line longer than any record", ":" + std::string(600, '0') + "\r\n", {}},
        {"type 02 of length 4", good + ":04000002000100FFFA\r\n", first},
        {"type 04 of length 1", good + ":0100000401FA\r\n", first},
        {"type 06", good + ":0100000600F9\r\n", first},
        {"CR alone ends a record", good + ":0100010042BC\r:00000001FF\r\n", first},
        {"blank line", good + "\r\n:00000001FF\r\n", first},
        {"data record cut off at the end", good + ":0100010042BC", first},
        {"record without ':'", good + "0100010042BC\r\n", first},
        {"S4", goodS + "S404000042B9\r\n", first},
        {"S6", goodS + "S604000001FA\r\n", first},
        {"S type that is no digit", goodS + "SA04000042B9\r\n", first},
        {"lower-case s", goodS + "s104000042B9\r\n", first},
        {"S count below 3", goodS + "S102FFFF\r\n", first},
        {"S2 too short for its address", goodS + "S2030000FC\r\n", first},
        {"S3 too short for its address", goodS + "S304000000FB\r\n", first},
        {"S count beyond the record", goodS + "S10A000042B9\r\n", first},
        {"S data record cut off at the end", goodS + "S104000142B8", first},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_Messages.clear();
        CHexImageReader &reader = Reader(c.file);
        ASSERT_EQ(reader.ScanFile(), 0) << "the scan only refuses files it cannot open";
        ASSERT_EQ(m_Messages.size(), 1u);
        EXPECT_EQ(m_Messages[0].text, "Error in formating data.");
        EXPECT_EQ(m_Messages[0].caption, "File Error");
        // Only the bytes before the bad record are counted.
        EXPECT_EQ(reader.TotalSize(), c.before.size());
        ReadImageResult image = ReadImage(reader);
        // The transfer hands out the same bytes, then ends with -1 instead of 0.
        EXPECT_EQ(image.end, -1);
        EXPECT_EQ(image.bytes, c.before);
    }
}

// Files that are refused before any record is read.
TEST_F(HexImageReaderTest, RefusesFilesItCannotUse) {
    // 2 and 21 in the messages are the errno values ENOENT and EISDIR. /dev/zero has no end, so a
    // scan of the whole file could never finish. ':00000001' is 9 characters.
    struct Case {
        const char *name;
        std::string file; // empty: no such file; "/": the test folder itself; "|": a FIFO
        std::string message;
    } const cases[] = {
        {"missing file", "", "Unable to open file. 2"},
        {"folder", "/", "Unable to open file. 21"},
        {"a FIFO, refused without waiting for a writer", "|", "Unable to open file: not a regular file"},
        {"a device without end", "/dev/zero", "Unable to open file: not a regular file"},
        {"fewer than 10 characters", ":00000001", "Unable to open file"},
        {"neither ':' nor 'S' first", "\n:0100000042BD\r\n",
         "Unable to detect file type.\r\nCurrently only Intel Hex and Motorola S record data file are "
         "allowed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_Messages.clear();
        // The markers choose a path instead of content; only the last two cases write a file.
        if (c.file.empty())
            m_Reader.SetPath(m_Folder.path("missing.hex"));
        else if (c.file == "/")
            m_Reader.SetPath(m_Folder.path(""));
        else if (c.file == "|")
            m_Reader.SetPath(MakeFifo());
        else if (c.file == "/dev/zero")
            m_Reader.SetPath(c.file);
        else
            Reader(c.file);
        EXPECT_EQ(m_Reader.ScanFile(), -1);
        // A refused file leaves the type unknown and no open file to take words from.
        EXPECT_EQ(m_Reader.FileType(), CHexImageReader::kUnknownFile);
        ASSERT_EQ(m_Messages.size(), 1u);
        EXPECT_EQ(m_Messages[0].text, c.message);
        EXPECT_EQ(m_Messages[0].caption, "File Error");
        EXPECT_EQ(m_Reader.NextWord(), -1) << "nothing is handed out from a refused file";
    }
}

// Words are cut from each record on their own: a 7-byte record gives a word
// of 4 bytes and one of 3, whose missing high byte is 0xFF.
TEST_F(HexImageReaderTest, CutsWordsWithinEachRecord) {
    // The first record puts 7 bytes, 0x11 to 0x77, at address 0; the second puts 0xAA and 0xBB at
    // address 7.
    CHexImageReader &reader = Reader(":07000000112233445566771D\r\n:02000700AABB92\r\n:00000001FF\r\n");
    // No scan is needed, because ReadRecord(1) opens and rewinds on its own.
    ASSERT_EQ(reader.ReadRecord(1), 0);
    ASSERT_EQ(reader.NextWord(), 4);
    EXPECT_EQ(reader.CurrentWord(), 0x44332211u);
    reader.Address().Advance(4);
    ASSERT_EQ(reader.NextWord(), 3);
    // 0x55, 0x66 and 0x77 fill bits 0-23, and the missing fourth byte is 0xFF.
    EXPECT_EQ(reader.CurrentWord(), 0xFF776655u);
    // The address moves only through Advance, which the test calls as a transfer would after each
    // word.
    EXPECT_EQ(reader.Address().Current(), 4u);
    reader.Address().Advance(3);
    ASSERT_EQ(reader.NextWord(), 2);
    EXPECT_EQ(reader.CurrentWord(), 0xFFFFBBAAu);
    EXPECT_EQ(reader.Address().Current(), 7u);
    reader.Address().Advance(2);
    EXPECT_EQ(reader.NextWord(), 0);
    // At the end the current word is reset to all 0xFF.
    EXPECT_EQ(reader.CurrentWord(), 0xFFFFFFFFu);
}

// A data record keeps the upper 16 bits of the running address, which the
// transfer advances past a segment boundary; each new segment, and the first
// word even at 0xFFAAxxxx, is announced to the controller.
TEST_F(HexImageReaderTest, AnnouncesEachNewSegment) {
    // Type 04 sets 0xFFAA, and four bytes at offset 0xFFFC run to 0xFFAAFFFF. Advance then takes
    // the address to 0xFFAB0000, so the next record at offset 0 keeps 0xFFAB as its upper bits. A
    // type 04 record with value 0 returns to segment 0.
    CHexImageReader &reader = Reader(":02000004FFAA51\r\n:04FFFC0001020304F7\r\n:0400000005060708E2\r\n"
                                     ":020000040000FA\r\n:0100000009F6\r\n:00000001FF\r\n");
    ReadImageResult image = ReadImage(reader);
    EXPECT_EQ(image.end, 0);
    // There is one entry per announced segment, the first for the very first word.
    EXPECT_EQ(image.segments, (std::vector<uint32_t>{0xFFAA0000u, 0xFFAB0000u, 0x00000000u}));
    EXPECT_EQ(image.bytes, Join(Join(BytesAt(0xFFAAFFFC, {1, 2, 3, 4}), BytesAt(0xFFAB0000, {5, 6, 7, 8})),
                                BytesAt(0, {9})));
}

// The transfer opens the file again after the scan and starts from the top.
TEST_F(HexImageReaderTest, OpeningAgainStartsOver) {
    CHexImageReader &reader = Reader("S1051234ABCD3C\r\nS9030000FC\r\n");
    // Taking a word and advancing leaves state behind that reopening must clear.
    ASSERT_EQ(reader.ReadRecord(1), 0);
    ASSERT_EQ(reader.NextWord(), 2);
    reader.Address().Advance(2);
    ReadImageResult image = ReadImage(reader);
    EXPECT_EQ(image.bytes, BytesAt(0x1234, {0xAB, 0xCD}));
    // Segment 0 is announced once, for the first word after the reopen, and the bytes start again
    // at 0x1234.
    EXPECT_EQ(image.segments, std::vector<uint32_t>{0u});
}

} // namespace
