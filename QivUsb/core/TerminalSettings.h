// The terminal's settings in "SOFTWARE\Vesk\QIVUSB": the receive timer, the
// display options, the window's place and the font, each a DWORD.
#pragma once

#include <cstdint>

inline constexpr const char *kUsbTerminalKey = "SOFTWARE\\Vesk\\QIVUSB";

struct TerminalSettings {
    uint32_t RxTimer = 10; // ms
    uint32_t DisplayAll = 0;
    uint32_t DisplayTS = 0;
    uint32_t SoundOnBell = 0;
    uint32_t WinPosLeft = 100;
    uint32_t WinPosTop = 100;
    uint32_t WinPosRight = 800;
    uint32_t WinPosBottom = 600;
    uint32_t TextSizeOption = 9;
    uint32_t TextBoldOption = 1;
    uint32_t LFOnColon = 0;
    uint32_t BinaryMode = 0;
    // True when the window's place came from the settings: a first run has
    // none and opens centred instead.
    bool HasPlace = false;

    // Overlays the stored values (a value counts only as a DWORD). A stored
    // RxTimer of 0 polls every 10 ms; a window coordinate above 10000, taken
    // unsigned so that negative ones count too, puts every setting back to
    // its default. False when the key could not be opened.
    bool Load();
    // False when the key could not be written.
    bool Save() const;
};
