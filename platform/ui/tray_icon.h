// The notification-area icon. State is kept per (window, id) whether or not
// the desktop has a tray, so that programs behave the same everywhere. A
// left or right button press on the icon posts the callback message to the
// owning window with wParam = icon id and lParam = WM_LBUTTONDOWN or
// WM_RBUTTONDOWN.
#pragma once

#include "ui/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

enum : std::uint32_t {
    NIM_ADD = 0,
    NIM_MODIFY = 1,
    NIM_DELETE = 2,
    NIF_MESSAGE = 0x1,
    NIF_ICON = 0x2,
    NIF_TIP = 0x4,
};

struct NotifyIconData {
    Handle window = kNoWindow;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::uint32_t callbackMessage = 0;
    int iconId = 0; // a registered icon
    std::string tip;
};

// Adds, modifies or deletes an icon; false when adding one that exists or
// changing or deleting one that does not.
bool Shell_NotifyIcon(std::uint32_t message, const NotifyIconData &data);

struct TrayState {
    bool present = false;
    std::uint32_t callbackMessage = 0;
    int iconId = 0;
    std::string tip;
};
TrayState trayIcon(Handle window, std::uint32_t id);

} // namespace ui
