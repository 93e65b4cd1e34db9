/*
 * Tests RegReadULong and RegWriteULong, which keep registry keys as files under the root folder
 * named by QIV_REGISTRY. Each test points that variable at its own temporary folder in SetUp and
 * clears it in TearDown. The tests prepare and read keys directly with registry::Key, and they
 * check the .reg file that a key becomes on disk, so both the return codes and the stored data are
 * seen.
 */
#include "panel/registry_functions.h"

#include "registry/registry.h"
#include "testing/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

const char *const Key = "SOFTWARE\\Vesk\\CVI_Filter_Wheel";

// Each test gets its own registry root.
class RegistryFunctions : public ::testing::Test {
protected:
    // An overwrite of 1 replaces any QIV_REGISTRY already set in the environment.
    void SetUp() override { ::setenv("QIV_REGISTRY", folder_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("QIV_REGISTRY"); }
    // folder_ is declared before root_ because members are built in declaration order, and root_
    // is made from folder_'s path.
    TempFolder folder_{"panel-registry"};
    fs::path root_{folder_.path()};
};

TEST_F(RegistryFunctions, ReadSucceedsOnlyForAnExistingDword) {
    uint32_t value = 17;
    // Before any key exists, the read fails with REGISTRY_ERR_NO_KEY.
    EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, Key, "ComPort", &value, 0), REGISTRY_ERR_NO_KEY);
    {
        registry::Key key;
        ASSERT_TRUE(key.create(Key));
        ASSERT_TRUE(key.setString("ComBaud", "9600"));
        ASSERT_TRUE(key.setDWord("DeviceNumber", 0x12345678));
    }
    struct Case {
        const char *name;
        int code;
        uint32_t value;
    } cases[] = {
        {"ComPort", REGISTRY_ERR_NO_VALUE, 17},
        {"ComBaud", REGISTRY_ERR_WRONG_TYPE, 17},
        {"DeviceNumber", REGISTRY_NO_ERROR, 0x12345678},
        {"devicenumber", REGISTRY_NO_ERROR, 0x12345678},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 17, so a failed read can be seen to leave the value as it was.
        // "devicenumber" shows that value names are found without regard to case.
        value = 17;
        EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, Key, c.name, &value, 0), c.code);
        EXPECT_EQ(value, c.value);
    }
    // With the last argument set to 1 the bytes are swapped: 0x12345678 reads as 0x78563412.
    EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, Key, "DeviceNumber", &value, 1), REGISTRY_NO_ERROR);
    EXPECT_EQ(value, 0x78563412u);
}

// A key whose name the file system cannot hold is refused and leaves
// nothing behind, not even the folders above it.
TEST_F(RegistryFunctions, ARefusedWriteLeavesNoFolders) {
    // The 300-character name is longer than the 255 bytes most Linux file systems allow in one
    // name.
    std::string longKey = "SOFTWARE\\Vesk\\" + std::string(300, 'k');
    EXPECT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, longKey.c_str(), "ComPort", 3, 0), REGISTRY_ERR_WRITE);
    EXPECT_TRUE(fs::is_empty(root_));
    ASSERT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, Key, "ComPort", 3, 0), REGISTRY_NO_ERROR);
    // After the successful write, SOFTWARE and Vesk exist and are shared with Key, so a refused
    // write must leave them in place.
    EXPECT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, longKey.c_str(), "ComPort", 3, 0), REGISTRY_ERR_WRITE);
    EXPECT_TRUE(fs::exists(root_ / "SOFTWARE" / "Vesk" / "CVI_Filter_Wheel.reg")); // folders others use stay
}

TEST_F(RegistryFunctions, WriteCreatesTheKeyAndReplacesOtherTypes) {
    ASSERT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, Key, "ComPort", 3, 0), REGISTRY_NO_ERROR);
    EXPECT_TRUE(fs::exists(root_ / "SOFTWARE" / "Vesk" / "CVI_Filter_Wheel.reg"));
    {
        registry::Key key;
        ASSERT_TRUE(key.create(Key));
        ASSERT_TRUE(key.setString("ComBaud", "fast"));
    }
    // A DWORD written over the string "fast" replaces it, so queryDWord then succeeds with 19200.
    ASSERT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, Key, "ComBaud", 19200, 0), REGISTRY_NO_ERROR);
    // 0x01020304 is stored swapped, as 0x04030201. Reading it back with the swap flag returns the
    // value first given.
    ASSERT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, Key, "Swapped", 0x01020304, 1), REGISTRY_NO_ERROR);

    registry::Key key;
    ASSERT_TRUE(key.openReadOnly(Key));
    uint32_t port = 0, baud = 0, swapped = 0;
    EXPECT_TRUE(key.queryDWord("ComPort", port));
    EXPECT_TRUE(key.queryDWord("ComBaud", baud));
    EXPECT_TRUE(key.queryDWord("Swapped", swapped));
    EXPECT_EQ(port, 3u);
    EXPECT_EQ(baud, 19200u);
    EXPECT_EQ(swapped, 0x04030201u);
    uint32_t back = 0;
    EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, Key, "Swapped", &back, 1), REGISTRY_NO_ERROR);
    EXPECT_EQ(back, 0x01020304u);
}

TEST_F(RegistryFunctions, BadArgumentsAreRefused) {
    uint32_t value = 5;
    // An unknown root, a null key and a null output pointer are all parameter errors.
    EXPECT_EQ(RegReadULong(2, Key, "ComPort", &value, 0), REGISTRY_ERR_PARAMETER);
    EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, nullptr, "ComPort", &value, 0), REGISTRY_ERR_PARAMETER);
    EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, Key, "ComPort", nullptr, 0), REGISTRY_ERR_PARAMETER);
    EXPECT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, "", "ComPort", 1, 0), REGISTRY_ERR_PARAMETER);
    // A key that climbs with ".." and a value name with a newline pass the argument checks but are
    // refused as REGISTRY_ERR_WRITE.
    EXPECT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, "SOFTWARE\\..\\x", "ComPort", 1, 0), REGISTRY_ERR_WRITE);
    EXPECT_EQ(RegWriteULong(REGISTRY_LOCAL_MACHINE, Key, "Com\nPort", 1, 0), REGISTRY_ERR_WRITE);
    // None of the refused calls wrote to `value`.
    EXPECT_EQ(value, 5u);
}

} // namespace
