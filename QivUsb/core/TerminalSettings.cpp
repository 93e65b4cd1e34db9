/*
 * Loads and saves the terminal's settings as DWORD values under one registry key, opening it
 * through create on each call. Load overlays whatever values are stored, then repairs a zero
 * receive period and drops every setting back to its default when any window coordinate is out of
 * range. Save writes every field even after one write fails.
 */
#include "TerminalSettings.h"

#include "registry/registry.h"

namespace {

constexpr uint32_t kMaxCoordinate = 10000;

} // namespace

bool TerminalSettings::Load() {
    registry::Key key;
    if (!key.create(kUsbTerminalKey))
        return false;
    // Read in the program's own order.
    for (auto [name, field] : {std::pair{"RxTimer", &RxTimer},
                               {"DisplayAll", &DisplayAll},
                               {"DisplayTS", &DisplayTS},
                               {"SoundOnBell", &SoundOnBell},
                               {"WinPosLeft", &WinPosLeft},
                               {"WinPosTop", &WinPosTop},
                               {"WinPosRight", &WinPosRight},
                               {"WinPosBottom", &WinPosBottom},
                               {"TextSizeOption", &TextSizeOption},
                               {"TextBoldOption", &TextBoldOption},
                               {"LFOnColon", &LFOnColon},
                               {"BinaryMode", &BinaryMode}})
        key.queryDWord(name, *field);
    // `stored` is only scratch. HasPlace needs both WinPosLeft and WinPosTop to be stored.
    uint32_t stored = 0;
    HasPlace = key.queryDWord("WinPosLeft", stored) && key.queryDWord("WinPosTop", stored);
    if (RxTimer == 0)
        RxTimer = 10;
    // The reset also clears HasPlace, so an out-of-range place opens the window centred. For
    // example, a left of -20 reads as 4294967276, which is above 10000.
    if (WinPosLeft > kMaxCoordinate || WinPosTop > kMaxCoordinate || WinPosRight > kMaxCoordinate ||
        WinPosBottom > kMaxCoordinate)
        *this = TerminalSettings();
    return true;
}

bool TerminalSettings::Save() const {
    registry::Key key;
    if (!key.create(kUsbTerminalKey))
        return false;
    // setDWord is called before `ok` is tested, so a failed write does not stop the later values;
    // the result is false if any write failed.
    bool ok = true;
    // Written in the program's own order.
    for (auto [name, value] : {std::pair{"RxTimer", RxTimer},
                               {"LFOnColon", LFOnColon},
                               {"BinaryMode", BinaryMode},
                               {"TextBoldOption", TextBoldOption},
                               {"TextSizeOption", TextSizeOption},
                               {"DisplayAll", DisplayAll},
                               {"DisplayTS", DisplayTS},
                               {"SoundOnBell", SoundOnBell},
                               {"WinPosLeft", WinPosLeft},
                               {"WinPosTop", WinPosTop},
                               {"WinPosRight", WinPosRight},
                               {"WinPosBottom", WinPosBottom}})
        ok = key.setDWord(name, value) && ok;
    return ok;
}
