// The library's icon, which its dialogs show as their big and small icon.
#pragma once

inline constexpr int QIV_ICON = 2002;
