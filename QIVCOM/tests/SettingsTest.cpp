// The settings record, its factory values and the registry load.
#include "Fixture.h"

#include <filesystem>

using namespace qivtest;

namespace {

using SettingsTest = LibraryTest;

TEST_F(SettingsTest, FactorySettingsWithoutAKey) {
    CQivCom &com = makeCom(false);
    const _QivComStruct &s = com.m_Settings;
    // Factory values when no key holds settings. Baud 5 is the stored value, not a bit rate.
    EXPECT_EQ(s.Type, 1);
    EXPECT_EQ(s.RS232Port, 1);
    EXPECT_EQ(s.Baud, 5);
    EXPECT_EQ(s.StopBits, 2);
    EXPECT_EQ(s.DeviceNum, 1);
    EXPECT_EQ(s.IPPort, 23u);
    EXPECT_EQ(s.RxSize, 4096u);
    EXPECT_EQ(s.RxTimeOut, 30000u);
    EXPECT_EQ(s.TxTimeOut, 30000u);
    EXPECT_EQ(s.UpdateTimer, 100u);
    EXPECT_EQ(s.AutoDetect, 1u);
    EXPECT_EQ(s.SysTrayIcon, 0u);
    EXPECT_EQ(s.IPAddress >> 16, 0xC0A8u); // a private address
    EXPECT_EQ(com.m_LoginUser, "admin");
    EXPECT_EQ(com.m_LoginPassword, "wox");
    EXPECT_EQ(com.m_RxSize, 4096u);
    // The load leaves the key behind.
    EXPECT_TRUE(std::filesystem::exists(registryRoot_.path() + "/SOFTWARE/Vesk/QIV_DLL.reg"));
}

TEST_F(SettingsTest, StoredValuesOverlayTheDefaults) {
    // The field keeps only the low byte, so 0x103 reads back as 3.
    store("Type", 0x103); // a one-byte field takes the low byte
    store("IPPort", 8080);
    store("IPAddress", 0x7F000001);
    store("SysTrayIcon", 1);
    // A string stored under a DWORD name is ignored, so RxTimeOut keeps 30000.
    storeString("RxTimeOut", "100"); // not a DWORD: ignored
    storeString("LoginUser", "operator");
    storeString("LoginPassword", "abc");
    CQivCom &com = makeCom(false);
    EXPECT_EQ(com.m_Settings.Type, 3);
    EXPECT_EQ(com.m_Settings.IPPort, 8080u);
    EXPECT_EQ(com.m_Settings.IPAddress, 0x7F000001u);
    EXPECT_EQ(com.m_Settings.SysTrayIcon, 1u);
    EXPECT_EQ(com.m_Settings.RxTimeOut, 30000u);
    EXPECT_EQ(com.m_LoginUser, "operator");
    EXPECT_EQ(com.m_LoginPassword, "abc");
}

TEST_F(SettingsTest, TooSmallRingBecomesSixteenBytes) {
    // Values below 16, and even the two largest listed 32-bit values, all end as a 16-byte ring in
    // both places.
    for (uint32_t stored : {0u, 8u, 15u, 0x80000000u, 0xFFFFFFFFu}) {
        store("RxSize", stored);
        CQivCom &com = makeCom(false);
        EXPECT_EQ(com.m_RxSize, 16u) << stored;
        EXPECT_EQ(com.m_Settings.RxSize, 16u) << stored;
    }
}

TEST_F(SettingsTest, RecordLayoutIsFixed) {
    // The offsets are fixed, so a settings record keeps one layout.
    EXPECT_EQ(offsetof(_QivComStruct, IPAddress), 8u);
    EXPECT_EQ(offsetof(_QivComStruct, RxTimeOut), 20u);
    EXPECT_EQ(offsetof(_QivComStruct, SysTrayIcon), 44u);
    _QivComStruct s{};
    for (const QivComField &field : SettingsFields)
        SetField(s, field, 0x1234567u);
    EXPECT_EQ(GetField(s, SettingsFields[0]), 0x67u);
    EXPECT_EQ(s.UpdateTimer, 0x1234567u);
    EXPECT_EQ(s.USBPort, 0x67);
}

TEST_F(SettingsTest, UnreadableRegistryKeepsTheDefaults) {
    // A registry root under /proc cannot be used. LoadRegistry then answers 1 and the defaults set
    // when the object is made remain.
    setenv("QIV_REGISTRY", "/proc/qiv-no-such-root", 1);
    CQivCom com;
    EXPECT_EQ(com.LoadRegistry(), 1);
    EXPECT_EQ(com.m_Settings.RxTimeOut, 30000u);
}

} // namespace
