// The four-axis panel's resource and control ids. An axis panel's controls
// carry their axis-1 id plus 100 for each axis after the first.
#pragma once

enum : int {
    IDM_ABOUTBOX = 0x0010, // the system menu's About entry
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_QIV4USB_DIALOG = 102,
    IDR_MAINFRAME = 128,

    IDC_CONTROLLER = 1000,
    IDC_POLL_RATE = 1001,
    IDC_BUSY = 1002,
    IDC_CW = 1003,
    IDC_CCW = 1004,
    IDC_POSITION = 1006,
    IDC_ACCEL = 1007,
    IDC_SPEED = 1008,
    IDC_POSA = 1010,
    IDC_POSB = 1012,
    IDC_MODULE = 1014,
    IDC_POSITION_LABEL = 1018, // "Position:": a click zeroes the axis
    IDC_APPLY_ALL = 1019,      // the hidden default button: Enter applies everything
    IDC_CONFIRM_TARGET = 1020,
    IDC_LOOP = 1021,
    IDC_ABOUT_ICON = 1100,

    AXIS_ID_STEP = 100,
    AXIS_COUNT = 4,
};

// The poll timer.
inline constexpr unsigned POLL_TIMER = 1018;
