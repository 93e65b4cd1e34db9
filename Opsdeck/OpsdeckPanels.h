// Panels and controls of the workcell program's panel file "Opsdeck.uir".
#pragma once

inline constexpr const char *OPSDECK_UIR = "Opsdeck.uir";

// The main panel.
enum {
    PANEL_MAIN = 5,
    MAIN_TABS = 2,     // the canvas that becomes the tab control
    MAIN_STEP_LED = 6, // toggled at every executor step
    MAIN_LINK_LED = 7, // lit while a line is sent; its label names the port
    MAIN_BUSY_LED = 8, // on while a line's work is not done
    MAIN_START = 9,
    MAIN_STOP = 10,
    MAIN_QUIT = 11,
    MAIN_RUN_TIMER = 12,
};

// The tab sheets, in the order they join the tab control.
enum {
    PANEL_RUN = 8,
    PANEL_SETUP = 10,
    PANEL_JOYSTICK = 11,
    PANEL_STAGE = 4,
    PANEL_ROBOT = 7,
    PANEL_READOUT = 3,
    PANEL_PIEZO = 6,
    PANEL_ARM = 9,
};

// The Run sheet.
enum {
    RUN_STEPS = 2,  // step counter
    RUN_REPEAT = 3, // repeat switch
    RUN_RESET = 4,
    RUN_SAVE = 5,
    RUN_LOAD = 6,
    RUN_CLEAR = 7,
    RUN_LIST = 8,  // the run list
    RUN_INPUT = 9, // the line typed
    RUN_GO = 10,
    RUN_ADD = 11,
    RUN_INSERT = 12,
    RUN_DELETE = 13,
    RUN_STATUS = 14, // the reply or result of the line sent
    RUN_UP = 15,
    RUN_DOWN = 16,
};

// Controls of other sheets that start-up and the executor use.
enum {
    SETUP_JOYSTICK_BUTTONS = 8, // the joystick's buttons drive the executor
    READOUT_DIM_FIRST = 2,      // 2..4 are dimmed at every scan
    READOUT_DIM_LAST = 4,
    ROBOT_SLOT_A = 13, // hidden at every scan
    ROBOT_SLOT_B = 14, // shown at every scan
};
