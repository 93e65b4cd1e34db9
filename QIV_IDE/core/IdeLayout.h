// The IDE's own settings: splitter ratios, text options, the window's place
// and the last file path, kept in "SOFTWARE\Vesk\QIV_IDE".
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char *kIdeSettingsKey = "SOFTWARE\\Vesk\\QIV_IDE";

struct IdeLayout {
    int32_t HorBarRatio = 50;
    int32_t VerBarRatio = 35;
    int32_t TextBold = 1;
    int32_t TextSize = 9;
    int32_t WinLeft = 100;
    int32_t WinTop = 100;
    int32_t WinRight = 800;
    int32_t WinBottom = 600;
    std::string PathName;
    // True when the window's place came from the settings: a first run has
    // none and opens centred instead.
    bool HasPlace = false;

    // Overlays the stored values. A window coordinate above 10000 or a
    // ratio above 100 puts all eight numbers back to their defaults (the
    // path stays). False when the key could not be opened.
    bool Load();
    // False when the key cannot be written. The path is written only when set.
    bool Save() const;
};
