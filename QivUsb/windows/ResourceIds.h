// The terminal's resource and command ids.
#pragma once

enum : int {
    IDR_MAINFRAME = 107, // the program's icon
    IDR_MENU = 101,
    IDD_OPEN_USB_DEVICE = 103,

    // Menu commands of the frame.
    ID_OPEN_DEVICE = 40001,
    ID_CLOSE_DEVICE = 40002,
    ID_EXIT = 40003,
    ID_CLEAR = 40009,
    ID_DISPLAY_NONPRINT = 40012,
    ID_RELEASE_NOTES = 40013,
    ID_TIME_STAMP = 40014,
    ID_DISPLAY_ASCII_TABLE = 40015,
    ID_SOUND_ON_BELL = 40016,
    ID_BOLD_TEXT = 40017,
    ID_LF_ON_COLON = 40019,
    ID_BINARY_MODE = 40020,

    IDC_TERMINAL = 40006,
    ID_RX_TIMER = 40008,

    // The open dialog.
    IDC_OPEN = 1000,
    IDC_DEVICE_LIST = 1001,
    IDC_GUID = 1002,
    IDC_RESCAN = 1006,
};
