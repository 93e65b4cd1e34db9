#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(TempFolder, LivesUnderTmpDirAndGoesWithAllItHolds) {
    TempFolder outer("outer");
    TmpDirAt tmp(outer.path());
    std::string inner;
    {
        TempFolder folder("inner");
        inner = folder.path();
        EXPECT_EQ(fs::path(inner).parent_path(), fs::path(outer.path()));
        EXPECT_EQ(fs::path(inner).filename().string().rfind("inner-", 0), 0u) << inner;
        fs::create_directories(folder.path("usb/deep"));
        EXPECT_EQ(readText(folder.write("usb/deep/file", std::string("a\0b", 3))), std::string("a\0b", 3));
    }
    EXPECT_FALSE(fs::exists(inner));
    EXPECT_TRUE(fs::is_empty(outer.path()));
}

// A death test's child ends in exit(), past its fixture's end: its own
// folders go then, but not those it shares with the parent it was forked from.
TEST(TempFolderDeathTest, AnExitTakesOnlyTheProcessOwnFoldersAlong) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder parent("parent");
    TmpDirAt tmp(parent.path());
    EXPECT_EXIT(
        {
            TempFolder child("child");
            child.write("file", "x");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(fs::exists(parent.path()));
    EXPECT_TRUE(fs::is_empty(parent.path()));
}

} // namespace
