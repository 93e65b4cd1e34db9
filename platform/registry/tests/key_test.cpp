/*
 * Tests registry::Key against real files under a temporary root that SetUp names through
 * QIV_REGISTRY, and checks how registry::rootPath() picks its root from the environment. A key
 * path such as SOFTWARE\Vesk\QIV_DLL maps to nested folders ending in a .reg file whose text
 * starts with the Windows Registry Editor header. The tests write such files by hand to feed
 * malformed or locked keys, and read them back to check exact contents. Values are looked up
 * without regard to case, reopened to check that they persist, and raced between two writers and a
 * reader.
 */
#include "registry/registry.h"
#include "testing/temp_folder.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using registry::Type;

// Backslash-separated key path; keyFile() expects its file at root/SOFTWARE/Vesk/QIV_DLL.reg.
const std::string kKey = "SOFTWARE\\Vesk\\QIV_DLL";

void writeText(const fs::path &path, const std::string &text) {
    // Creates missing parent folders, so a test can plant a file before any Key has made them.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    // Saves the old value, if there is one, before changing it; a null value unsets the variable.
    // Only the pointer to the name is kept, so the name must outlive the object.
    ScopedEnv(const char *name, const char *value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Puts back the saved value, or unsets the variable when it had none before.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char *name_;
    std::optional<std::string> old_;
};

// Each test gets its own registry root.
class RegistryKey : public ::testing::Test {
protected:
    // Points the registry root at this test's folder; TearDown resets env_, so the variable is
    // restored before the fixture's members are destroyed.
    void SetUp() override { env_.emplace("QIV_REGISTRY", folder_.path().c_str()); }
    void TearDown() override { env_.reset(); }
    fs::path keyFile() const { return root_ / "SOFTWARE" / "Vesk" / "QIV_DLL.reg"; }

    TempFolder folder_{"registry"};
    // Initialised from folder_, which must stay declared above it, since members are initialised
    // in declaration order.
    fs::path root_{folder_.path()};
    std::optional<ScopedEnv> env_;
};

TEST_F(RegistryKey, CreateLeavesAnEmptyPrivateKeyBehind) {
    registry::Key key;
    ASSERT_TRUE(key.create(kKey));
    EXPECT_TRUE(key.isOpen());
    EXPECT_TRUE(key.isWritable());
    EXPECT_TRUE(key.values().empty());
    // A new key's file holds just the header, a blank line, the section line and a closing blank
    // line.
    EXPECT_EQ(readText(keyFile()),
              "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vesk\\QIV_DLL]\n\n");
    ASSERT_TRUE(key.setDWord("Baud", 5));
    struct stat info;
    ASSERT_EQ(::stat(keyFile().c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits: after setDWord the file is readable and
    // writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryKey, ValuesKeepTheirTypesAcrossOpens) {
    {
        registry::Key key;
        ASSERT_TRUE(key.create(kKey));
        ASSERT_TRUE(key.setDWord("RxTimeOut", 30000));
        ASSERT_TRUE(key.setString("PathName", "C:\\macros\\demo.qiv"));
        ASSERT_TRUE(key.setString("Search", "%HOME%\\bin", Type::ExpandString));
        // Written again under another spelling: one value, first spelling kept.
        ASSERT_TRUE(key.setString("RXTIMEOUT", "30000"));
        // A string cannot be stored under the DWord type, and a name containing a line break is
        // refused.
        EXPECT_FALSE(key.setString("Bad", "x", Type::DWord));
        EXPECT_FALSE(key.setDWord("Two\nLines", 1));
    }
    registry::Key key;
    ASSERT_TRUE(key.openReadOnly(kKey));
    EXPECT_FALSE(key.isWritable());
    // Three values, not four: RXTIMEOUT replaced RxTimeOut, and the first spelling is the one
    // kept.
    EXPECT_EQ(key.values().size(), 3u);
    EXPECT_EQ(key.values().count("RxTimeOut"), 1u);

    uint32_t number = 7;
    std::string text;
    // The later string write replaced the type as well as the value.
    EXPECT_EQ(key.queryType("rxtimeout"), Type::String);
    EXPECT_FALSE(key.queryDWord("RxTimeOut", number)); // a caller that wants a DWORD ignores it
    // A failed query leaves its output untouched.
    EXPECT_EQ(number, 7u);
    EXPECT_TRUE(key.queryString("RxTimeOut", text));
    EXPECT_EQ(text, "30000");
    EXPECT_EQ(key.queryType("PathName"), Type::String);
    EXPECT_TRUE(key.queryString("pathname", text));
    EXPECT_EQ(text, "C:\\macros\\demo.qiv");
    EXPECT_EQ(key.queryType("Search"), Type::ExpandString);
    EXPECT_TRUE(key.queryString("Search", text));
    EXPECT_EQ(text, "%HOME%\\bin");
    EXPECT_EQ(key.queryType("Missing"), Type::None);
    EXPECT_FALSE(key.queryString("Missing", text));
    EXPECT_FALSE(key.setDWord("Baud", 5)); // opened for reading only
}

TEST_F(RegistryKey, RefusesPathsWithEmptyOrParentParts) {
    // Each path has an empty part, a leading or trailing separator, a . or .. part, or a forward
    // slash.
    for (const std::string path : {"", "SOFTWARE\\\\Vesk", "\\SOFTWARE", "SOFTWARE\\", "..\\escape",
                                   "SOFTWARE\\..\\..\\escape", "SOFTWARE\\.", "SOFTWARE/../escape"}) {
        registry::Key key;
        EXPECT_FALSE(key.create(path)) << path;
        EXPECT_FALSE(key.openReadOnly(path)) << path;
        EXPECT_FALSE(key.isOpen()) << path;
    }
    // A refused path must not leave even an empty folder behind.
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(RegistryKey, FallsBackToReadingWhenTheKeyCannotBeWritten) {
    writeText(keyFile(), "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + kKey +
                             "]\n\"Type\"=dword:00000003\n");
    // A folder where the lock file belongs stops every writer, whoever runs the test.
    fs::create_directory(keyFile().string() + ".lock");
    registry::Key key;
    // The lock folder makes create fail outright rather than fall back to a read-only open.
    EXPECT_FALSE(key.create(kKey));
    EXPECT_FALSE(key.isOpen());
    ASSERT_TRUE(key.openReadOnly(kKey));
    uint32_t type = 0;
    EXPECT_TRUE(key.queryDWord("Type", type));
    EXPECT_EQ(type, 3u);
    EXPECT_FALSE(key.setDWord("Type", 1));
}

TEST_F(RegistryKey, NeitherOpenSucceedsWhenAFileTakesTheKeysFolder) {
    // A plain file sits where the Vesk folder belongs.
    writeText(root_ / "SOFTWARE" / "Vesk", "not a folder");
    registry::Key key;
    EXPECT_FALSE(key.create(kKey));
    EXPECT_FALSE(key.openReadOnly(kKey));
    EXPECT_FALSE(key.openReadOnly("SOFTWARE\\Missing"));
}

TEST_F(RegistryKey, MalformedLinesAreReportedAndTheRestKept) {
    writeText(keyFile(), "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + kKey +
                             "]\n\"Type\"=dword:00000003\ngarbage\n\"IPPort\"=dword:00001f90\n");
    registry::Key key;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(key.create(kKey));
    std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find(keyFile().string() + ": line 5: not a key or a value, skipped"),
              std::string::npos)
        << warnings;
    // This write rewrites the file, so the reopen below checks that skipping the bad line lost
    // neither neighbouring value.
    ASSERT_TRUE(key.setDWord("Baud", 5));
    registry::Key again;
    ASSERT_TRUE(again.openReadOnly(kKey));
    uint32_t port = 0, type = 0, baud = 0;
    EXPECT_TRUE(again.queryDWord("IPPort", port) && again.queryDWord("Type", type) &&
                again.queryDWord("Baud", baud));
    // dword:00001f90 is hexadecimal: 0x1F90 = 8080.
    EXPECT_EQ(port, 8080u);
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(baud, 5u);
}

TEST_F(RegistryKey, ConcurrentWritersKeepEachOthersValuesAndReadersNeverSeeATornFile) {
    registry::Key setup;
    ASSERT_TRUE(setup.create(kKey));
    // Each write adds a new name, so a write lost to another writer stays missing.
    constexpr uint32_t kWrites = 100;
    // Counts writers still running. Each writer decrements it even when create fails, so the
    // reader loop always ends.
    std::atomic<int> writing{2};
    std::atomic<int> tornReads{0};
    auto writer = [&](const std::string &prefix) {
        registry::Key key;
        if (key.create(kKey))
            for (uint32_t i = 0; i < kWrites; ++i)
                key.setDWord(prefix + std::to_string(i), i);
        --writing;
    };
    std::thread first(writer, "First"), second(writer, "Second");
    std::thread reader([&] {
        while (writing > 0) {
            // A whole file is exactly what formatting its values gives.
            std::string text = readText(keyFile());
            // Parsing then formatting must reproduce the text byte for byte; any difference counts
            // as a torn read.
            if (registry::formatKeyFile(kKey, registry::parseKeyFile(text)) != text)
                ++tornReads;
        }
    });
    first.join();
    second.join();
    reader.join();
    EXPECT_EQ(tornReads, 0);
    registry::Key key;
    ASSERT_TRUE(key.openReadOnly(kKey));
    // 100 names from each writer, so none were lost while both rewrote the same file.
    EXPECT_EQ(key.values().size(), 2 * kWrites);
    uint32_t last = 0;
    EXPECT_TRUE(key.queryDWord("Second" + std::to_string(kWrites - 1), last));
    EXPECT_EQ(last, kWrites - 1);
}

TEST(RegistryRoot, FollowsTheEnvironment) {
    struct Case {
        const char *registry, *config, *home;
        std::string root;
    };
    // QIV_REGISTRY wins when it is set and non-empty. Otherwise XDG_CONFIG_HOME/qiv/registry is
    // used when that variable is an absolute path, and otherwise HOME/.config/qiv/registry.
    const Case cases[] = {
        {"/r", "/c", "/h", "/r"},
        {"", "/c", "/h", "/c/qiv/registry"},
        {nullptr, "/c", "/h", "/c/qiv/registry"},
        {nullptr, "relative", "/h", "/h/.config/qiv/registry"},
        {nullptr, nullptr, "/h", "/h/.config/qiv/registry"},
    };
    for (const Case &c : cases) {
        // The three objects restore their variables at the end of each pass, in reverse order.
        ScopedEnv registry("QIV_REGISTRY", c.registry), config("XDG_CONFIG_HOME", c.config),
            home("HOME", c.home);
        EXPECT_EQ(registry::rootPath(), c.root);
    }
}

} // namespace
