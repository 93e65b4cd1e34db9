/*
 * Tests sys::readFile, readFileStart and replaceFile against real files, FIFOs, links and folders
 * inside a temporary folder. The readers must refuse what is not a regular file, and readFile must
 * also refuse files over its limit, each with a reason text. replaceFile must write through
 * symbolic and hard links and keep an existing file's mode. A new file given no access must get
 * mode 0600. When the folder takes no new file, the old content must stay.
 */
#include "sys/files.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FilesTest : public ::testing::Test {
protected:
    // A member of the fixture, so each test gets its own folder and fixed names such as fifo do
    // not clash.
    TempFolder dir{"files"};
};

TEST_F(FilesTest, ReadsRegularFilesWithinTheLimitAndRefusesAllElseAtOnce) {
    const std::string fifo = dir.path("fifo");
    // Nothing opens the write end, so any open that blocks on this FIFO would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct Case {
        std::string path;
        uint64_t limit;
        bool read;
        std::string reason;
    } cases[] = {
        {dir.write("exact", "12345"), 5, true, ""},
        {dir.write("empty", ""), 0, true, ""},
        {dir.write("over", "123456"), 5, false, "file too large"},
        // A FIFO with no writer would block a plain open for good.
        {fifo, 1000, false, "not a regular file"},
        // A device without end would be read until memory runs out.
        {"/dev/zero", 1000, false, "not a regular file"},
        {dir.path(), 1000, false, "not a regular file"},
        {dir.path("missing"), 1000, false, "No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The text starts non-empty so that the check below sees a refusal empty it rather than
        // leave it untouched.
        std::string text = "old", reason;
        EXPECT_EQ(sys::readFile(c.path, text, c.limit, reason), c.read);
        // A missing file's reason is the system's ENOENT text, while the other refusals carry
        // fixed texts.
        EXPECT_EQ(reason, c.reason);
        if (c.read)
            EXPECT_EQ(text, readText(c.path));
        else
            EXPECT_EQ(text, "");
    }
}

TEST_F(FilesTest, ReadsTheStartOfARegularFile) {
    std::string text, reason;
    // A limit of 4 returns exactly the first four bytes, "cnt ".
    ASSERT_TRUE(sys::readFileStart(dir.write("long", "cnt 2\r\nVER\r\n"), text, 4, reason)) << reason;
    EXPECT_EQ(text, "cnt ");
    // A file shorter than the limit is returned whole and is no failure.
    ASSERT_TRUE(sys::readFileStart(dir.write("short", "ab"), text, 4, reason)) << reason;
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(sys::readFileStart("/dev/zero", text, 4, reason));
    EXPECT_EQ(reason, "not a regular file");
}

TEST_F(FilesTest, ReplacingAFileThroughALinkUpdatesTheTarget) {
    std::filesystem::create_directory(dir.path("sub"));
    const std::string target = dir.write("sub/target", "old");
    // The relative target resolves against the link's own folder. chain then points at that link,
    // giving two hops to the real file.
    ASSERT_EQ(::symlink("sub/target", dir.path("relative").c_str()), 0);
    ASSERT_EQ(::symlink(dir.path("relative").c_str(), dir.path("chain").c_str()), 0);
    ASSERT_EQ(::symlink("sub/new", dir.path("dangling").c_str()), 0);

    ASSERT_TRUE(sys::replaceFile(dir.path("chain"), "through two links", sys::FileAccess::Document));
    EXPECT_EQ(readText(target), "through two links");
    // Both links must still be links, so the write has to reach the resolved file rather than
    // replace a link.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("chain")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("relative")));

    // A link to a file not there yet creates its target.
    ASSERT_TRUE(sys::replaceFile(dir.path("dangling"), "created"));
    EXPECT_EQ(readText(dir.path("sub/new")), "created");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("dangling")));
    // Nothing is left beside the files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("sub")), {}), 2);
}

TEST_F(FilesTest, ReplacingRefusesWhatIsNotARegularFile) {
    const std::string fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir.path("to-fifo");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // A FIFO, and a link to one, fail with EINVAL and the folder with EISDIR. errno is cleared
    // first so that a stale value cannot pass the check.
    for (const auto &[path, error] : {std::pair{fifo, EINVAL}, {link, EINVAL}, {dir.path(), EISDIR}}) {
        SCOPED_TRACE(path);
        errno = 0;
        EXPECT_FALSE(sys::replaceFile(path, "text"));
        EXPECT_EQ(errno, error);
    }
    // A refusal must change nothing: the FIFO stays a FIFO and the link still names it.
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(link), fifo);
}

TEST_F(FilesTest, ReplacingAHardLinkedFileUpdatesEveryName) {
    // The old content is longer than the new, so any leftover tail would show in the comparison.
    const std::string first = dir.write("first", "the old and longer content");
    ASSERT_EQ(::link(first.c_str(), dir.path("second").c_str()), 0);
    // Both names share one inode, so "new" under second shows that the shared file itself was
    // rewritten.
    ASSERT_TRUE(sys::replaceFile(first, "new", sys::FileAccess::Document));
    EXPECT_EQ(readText(first), "new");
    EXPECT_EQ(readText(dir.path("second")), "new");
}

TEST_F(FilesTest, ReplacesAFileWhoseNameIsAsLongAsANameCanBe) {
    // A final name of NAME_MAX characters, the longest one component may be. The second
    // replacement covers an existing file of that name, and the count of one shows nothing else
    // was left behind.
    const std::string path = dir.path(std::string(NAME_MAX, 'n'));
    ASSERT_TRUE(sys::replaceFile(path, "first")) << std::strerror(errno);
    ASSERT_TRUE(sys::replaceFile(path, "second")) << std::strerror(errno);
    EXPECT_EQ(readText(path), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(FilesTest, ReplacingKeepsTheOldFileAndItsModeOrGivesTheOwnerAlone) {
    const std::string document = dir.write("document", "old");
    // 0640 differs from the 0600 a new file gets, so finding it again shows the old mode was kept.
    ASSERT_EQ(::chmod(document.c_str(), 0640), 0);
    ASSERT_TRUE(sys::replaceFile(document, "new", sys::FileAccess::Document));
    struct stat st {};
    ASSERT_EQ(::stat(document.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const std::string settings = dir.path("settings");
    // settings does not exist yet and is given no access, so the new file must be owner-only.
    ASSERT_TRUE(sys::replaceFile(settings, "x"));
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A folder that takes no new file: the save fails and the old content stays.
    if (::geteuid() != 0) {
        // Read and execute only: no file can be created in the folder. Root ignores modes, hence
        // the check for a non-root user above.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
        EXPECT_FALSE(sys::replaceFile(document, "lost"));
        // Write access is restored so that the folder can be removed after the test.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
        EXPECT_EQ(readText(document), "new");
    }
}

} // namespace
