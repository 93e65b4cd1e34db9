// The terminal's settings in the registry: defaults, the round trip, values
// of the wrong type, the 0 timer and the reset rule.
#include "TerminalSettings.h"
#include "terminal_fixture.h"

#include "registry/registry.h"

#include <fstream>

using TerminalSettingsTest = TerminalTest;

namespace {

// Writes a DWORD straight into the terminal's key, making the key if needed. An ASSERT failing
// here ends only this helper, not the calling test.
void store(const std::string &name, uint32_t value) {
    registry::Key key;
    ASSERT_TRUE(key.create(kUsbTerminalKey));
    ASSERT_TRUE(key.setDWord(name, value));
}

// Compares all twelve settings, the same twelve that Save writes.
bool sameAs(const TerminalSettings &a, const TerminalSettings &b) {
    return a.RxTimer == b.RxTimer && a.DisplayAll == b.DisplayAll && a.DisplayTS == b.DisplayTS &&
           a.SoundOnBell == b.SoundOnBell && a.WinPosLeft == b.WinPosLeft && a.WinPosTop == b.WinPosTop &&
           a.WinPosRight == b.WinPosRight && a.WinPosBottom == b.WinPosBottom &&
           a.TextSizeOption == b.TextSizeOption && a.TextBoldOption == b.TextBoldOption &&
           a.LFOnColon == b.LFOnColon && a.BinaryMode == b.BinaryMode;
}

// Non-default values for every field. WinPosRight 10000 sits exactly at the highest coordinate the
// reset rule still keeps.
TerminalSettings changed() {
    TerminalSettings s;
    s.RxTimer = 30;
    s.DisplayAll = s.DisplayTS = s.SoundOnBell = s.LFOnColon = s.BinaryMode = 1;
    s.WinPosLeft = 10;
    s.WinPosTop = 20;
    s.WinPosRight = 10000;
    s.WinPosBottom = 700;
    s.TextSizeOption = 14;
    s.TextBoldOption = 0;
    return s;
}

} // namespace

TEST_F(TerminalSettingsTest, RoundTripsEveryValueAsADWord) {
    TerminalSettings loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(sameAs(loaded, TerminalSettings())) << "nothing stored: the defaults";

    ASSERT_TRUE(changed().Save());
    registry::Key key;
    ASSERT_TRUE(key.openReadOnly(kUsbTerminalKey));
    // Save stores one value per setting, twelve in all, each as a DWORD.
    EXPECT_EQ(key.values().size(), 12u);
    EXPECT_EQ(key.queryType("WinPosBottom"), registry::Type::DWord);
    TerminalSettings again;
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(sameAs(again, changed())) << "10000 is still a place, not a reset";

    // A value of another type counts as missing.
    {
        // The inner scope ends this Key before Load reads the key again.
        registry::Key k;
        ASSERT_TRUE(k.create(kUsbTerminalKey));
        ASSERT_TRUE(k.setString("TextSizeOption", "20"));
    }
    // Load still succeeds. The string-typed TextSizeOption is skipped, so a loaded object keeps
    // what it held (14) and a fresh one shows the default (9).
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.TextSizeOption, 14u) << "the value already held stays";
    TerminalSettings fresh;
    ASSERT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.TextSizeOption, 9u);
}

// Any coordinate above 10000, compared unsigned (a minimised window's
// -32000 too), puts every setting back to its default, not only the place.
TEST_F(TerminalSettingsTest, AnOutlandishPlaceResetsEverySetting) {
    struct Case {
        const char *name;
        uint32_t value;
    };
    // Stored unsigned, -32000 becomes 4294935296 and 0xFFFFFFFF stands for -1; both are far above
    // 10000.
    const Case cases[] = {{"WinPosRight", 10001},
                          {"WinPosLeft", static_cast<uint32_t>(-32000)},
                          {"WinPosTop", 0xFFFFFFFF},
                          {"WinPosBottom", 20000}};
    for (const Case &c : cases) {
        // Every case starts again from the changed values, so the one coordinate stored next is
        // the only thing that differs.
        ASSERT_TRUE(changed().Save());
        store(c.name, c.value);
        TerminalSettings loaded;
        ASSERT_TRUE(loaded.Load());
        EXPECT_TRUE(sameAs(loaded, TerminalSettings())) << c.name;
    }
}

TEST_F(TerminalSettingsTest, AStoredZeroTimerPollsEvery10ms) {
    // A stored 0 does not mean no polling: Load turns it into 10.
    store("RxTimer", 0);
    TerminalSettings loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.RxTimer, 10u);
}

TEST_F(TerminalSettingsTest, WithoutTheKeyTheDefaultsStayAndNothingIsStored) {
    // A file where the registry's folder should be: no key can be made.
    std::filesystem::remove_all(dir_.path("registry"));
    // A plain file where the registry folder should be makes every key creation fail. Load then
    // reports false and leaves the object as it was, and Save reports false.
    std::ofstream(dir_.path("registry")) << "not a folder";
    TerminalSettings s = changed();
    EXPECT_FALSE(s.Load());
    EXPECT_TRUE(sameAs(s, changed()));
    EXPECT_FALSE(s.Save());
}
