// Run-list files: the text format, and reading and writing real files.
#include "ovx_file.h"

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// ovx_parse appends to the given vector and reports whether the text is valid. The text needs a
// "cnt" header with a non-negative count; blanks after "cnt" are optional. A line stops at either
// LF or CRLF, and at most `count` lines are taken. A missing, negative, trailing-text or
// out-of-range count makes the text invalid.
TEST(OvxFormat, ParsesCountAndLinesWithEitherLineEnd) {
    struct Case {
        const char *text;
        bool valid;
        Lines lines;
    } cases[] = {
        {"cnt 2\r\n*beep 2\r\nVER\r\n", true, {"*beep 2", "VER"}},
        {"cnt 2\n*beep 2\nVER\n", true, {"*beep 2", "VER"}},
        {"cnt 3\n  lead\n\nlast",
         true,
         {"  lead", "", "last"}},            // blanks, empty lines and an unended last line kept
        {"cnt 5\nA\nB\n", true, {"A", "B"}}, // the count bounded by the lines present
        {"cnt 1\nA\nB\n", true, {"A"}},      // what follows the count is not read
        {"cnt 0\r\n", true, {}},
        {"cnt2\n x\n", true, {" x"}},
        {"cnt -1\nA\n", false, {}},
        {"cnt\nA\n", false, {}},
        {"cnt 2 x\nA\n", false, {}},
        {"count 2\nA\n", false, {}},
        {"*beep 2\nVER\n", false, {}},
        {"", false, {}},
        {"cnt 99999999999\nA\n", false, {}},
    };
    for (const auto &c : cases) {
        // The vector is pre-filled to show that parsing appends, and that an invalid text appends
        // nothing.
        Lines lines{"kept"};
        EXPECT_EQ(ovx_parse(c.text, lines), c.valid) << c.text;
        Lines expected{"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.text;
    }
}

// Lines round-trip through ovx_format, but anything past 127 characters is cut: the 200-character
// line comes back as 127 characters, while 126 and 127 stay whole.
TEST(OvxFormat, LongLinesAreCutToTheListsLimit) {
    std::string l126(126, 'a'), l127(127, 'b'), l200(200, 'c');
    Lines lines;
    ASSERT_TRUE(ovx_parse(ovx_format({l126, l127, l200, "VER"}), lines));
    EXPECT_EQ(lines, (Lines{l126, l127, std::string(127, 'c'), "VER"}));
}

// Each test gets a fresh temporary folder; `dir` is its path.
struct OvxFileTest : ::testing::Test {
    TempFolder folder_{"ovx"};
    fs::path dir{folder_.path()};
};

TEST_F(OvxFileTest, SaveWritesCrLfAndLoadsTheSameLines) {
    std::string error;
    Lines saved{"*beep 2", "VER", "  indented", ""};
    ASSERT_TRUE(ovx_write((dir / "a.ovx").string(), saved, error)) << error;
    // The header and every line, including an empty last one, end in CRLF.
    EXPECT_EQ(readText(dir / "a.ovx"), "cnt 4\r\n*beep 2\r\nVER\r\n  indented\r\n\r\n");
    Lines loaded;
    ASSERT_TRUE(ovx_read((dir / "a.ovx").string(), loaded, error)) << error;
    EXPECT_EQ(loaded, saved);
    // Saving again replaces the file and leaves no temporary beside it.
    ASSERT_TRUE(ovx_write((dir / "a.ovx").string(), {"X"}, error));
    EXPECT_EQ(readText(dir / "a.ovx"), "cnt 1\r\nX\r\n");
    // Only a.ovx remains after the rewrite.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Failed reads leave `lines` as it was and put the cause into `error`.
TEST_F(OvxFileTest, FailuresSayWhyAndKeepWhatWasThere) {
    std::string error;
    Lines lines{"kept"};
    EXPECT_FALSE(ovx_read((dir / "missing.ovx").string(), lines, error));
    EXPECT_NE(error.find("cannot read it: No such file"), std::string::npos) << error;
    std::ofstream(dir / "bad.ovx") << "VER\n";
    EXPECT_FALSE(ovx_read((dir / "bad.ovx").string(), lines, error));
    EXPECT_NE(error.find("cnt"), std::string::npos) << error;
    EXPECT_EQ(lines, Lines{"kept"});

    // A target that cannot be replaced (a folder) stays as it was.
    fs::create_directories(dir / "folder.ovx" / "inside");
    EXPECT_FALSE(ovx_write((dir / "folder.ovx").string(), {"X"}, error));
    EXPECT_NE(error.find("cannot write it: Is a directory"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(dir / "folder.ovx" / "inside"));
    EXPECT_FALSE(ovx_write((dir / "nowhere" / "a.ovx").string(), {"X"}, error));
    EXPECT_NE(error.find("cannot write it: No such file"), std::string::npos) << error;
    // The folder now holds only bad.ovx and folder.ovx.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // no temporaries left
}

// A FIFO and /dev/zero are refused as not regular files, since reading them would not end. A file
// larger than its count allows is refused as too large: 130 characters under "cnt 1" fail, while
// 127 load.
TEST_F(OvxFileTest, WhatNeverEndsOrOutgrowsItsCountIsRefusedAtOnce) {
    std::string error;
    Lines lines{"kept"};
    ASSERT_EQ(::mkfifo((dir / "fifo.ovx").c_str(), 0600), 0);
    std::ofstream(dir / "large.ovx") << "cnt 1\r\n" << std::string(130, 'x') << "\r\n";
    std::ofstream(dir / "fits.ovx") << "cnt 1\r\n" << std::string(127, 'x') << "\r\n";
    const struct {
        std::string path, error;
    } refused[] = {{(dir / "fifo.ovx").string(), "cannot read it: not a regular file"},
                   {"/dev/zero", "cannot read it: not a regular file"},
                   {(dir / "large.ovx").string(), "cannot read it: file too large"}};
    for (const auto &c : refused) {
        EXPECT_FALSE(ovx_read(c.path, lines, error)) << c.path;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(lines, Lines{"kept"});
    }
    EXPECT_TRUE(ovx_read((dir / "fits.ovx").string(), lines, error)) << error;
}

} // namespace
