// Resource ids of the library's own windows, and their registration.
#pragma once

namespace QivComRes {
inline constexpr int IDR_MAINFRAME = 2002; // menu, icon and title of the frames
inline constexpr int IDI_ALTERNATE = 2015; // tray icon of a failed open
inline constexpr int IDC_TERMEDIT = 2000;
inline constexpr unsigned WM_TRAY_NOTIFY = 2005;
inline constexpr unsigned TRAY_ICON_ID = 1;

inline constexpr int ID_CLEAR = 32771;
inline constexpr int ID_EXIT = 32772;
inline constexpr int ID_MODE_ASCII = 32786;
inline constexpr int ID_MODE_DEC = 32787;
inline constexpr int ID_MODE_HEX = 32788;
inline constexpr int ID_USB_DRIVER_VERSION = 32789;
inline constexpr int ID_RELEASE_NOTES = 32790;
inline constexpr int ID_DLL_VERSION = 32792;
inline constexpr int ID_DLL_METRICS = 32793;
inline constexpr int ID_MODE_CAN = 32794;
inline constexpr int ID_MODE_REPORTS = 32796;
inline constexpr int ID_DOCUMENTATION = 32799;
inline constexpr int ID_LIST_ERROR_CODES = 32800;
inline constexpr int ID_RX_METRICS = 32802;
inline constexpr int ID_SPEED_TEST = 32803;
} // namespace QivComRes

// Registers the library's strings and icons with the ui layer (once).
void RegisterQivComResources();
