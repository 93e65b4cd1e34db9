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
    PANEL_ROTATION = 12,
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

// The Setup sheet.
enum {
    SETUP_ACCEL = 2,
    SETUP_SPEED = 3,
    SETUP_SAVE = 4,
    SETUP_AXIS = 5,    // the axis selector: module address 0..10
    SETUP_MODULE = 6,  // the module's identity
    SETUP_VERSION = 7, // its firmware version
    SETUP_SERIAL = 9,  // opens the serial settings panel
};

// The Joystick sheet: the joystick's directions and the slide handler.
enum {
    JOY_T = 2,
    JOY_XY = 3,
    JOY_Z = 4,
    JOY_R = 5,
    JOY_SLIDE_STEP = 6, // 1..12
    JOY_Z26 = 7,        // the value of register Z26
    JOY_TEACH = 8,
    JOY_GO = 9,
    JOY_SAVE_SETUP = 10,
};

// The Stage sheet.
enum {
    STAGE_NOSE_MODULE = 2,
    STAGE_NOSE_POSITION = 3,
    STAGE_GET_XY = 4,
    STAGE_STORE_XY = 5,
    STAGE_Y = 6,
    STAGE_X = 7,
    STAGE_NOSE_GO = 8,
    STAGE_NOSE_HOME = 9,
    STAGE_SLOT = 10,
    STAGE_SLIDE_FIRST = 11, // the first number of the slide-loader lines
    STAGE_UNLOAD = 12,
    STAGE_PUT_GET = 13, // its label names the next action
};

// The Piezo sheet.
enum {
    PIEZO_STORED_2 = 2,
    PIEZO_STORED_1 = 3,
    PIEZO_SAVE_1 = 4,
    PIEZO_SAVE_2 = 5,
    PIEZO_GO_1 = 6,
    PIEZO_GO_2 = 7,
    PIEZO_SET_POINT = 8,
};

// The arm sheet.
enum {
    ARM_LINK2 = 2,
    ARM_LINK1 = 3,
    ARM_END_Y = 4,
    ARM_END_X = 5,
    ARM_START_Y = 6,
    ARM_START_X = 7,
    ARM_POINTS = 8,
    ARM_COMPUTE = 9,
    ARM_MAKE_LIST = 10,
    ARM_ADD_MOVE = 11,
    ARM_MOTORS_OFF = 12,
    ARM_MOTORS_ON = 13,
    ARM_A3 = 14,
    ARM_A2 = 15,
    ARM_WRIST_COUNTS = 16,
    ARM_A1 = 17,
    ARM_ELBOW_COUNTS = 18,
    ARM_SHOULDER_COUNTS = 19,
    ARM_ZERO = 20,
};

// Controls of other sheets that start-up and the executor use.
enum {
    SETUP_JOYSTICK_BUTTONS = 8, // the joystick's buttons drive the executor
    READOUT_DIM_FIRST = 2,      // 2..4 are dimmed at every scan
    READOUT_DIM_LAST = 4,
};

// The read-out sheet.
enum {
    READOUT_Z = 2,
    READOUT_Y = 3,
    READOUT_X = 4,
    READOUT_ZERO_X = 5,
    READOUT_ZERO_Y = 6,
    READOUT_ZERO_Z = 7,
    READOUT_POWER = 8,
    READOUT_SCALE = 9, // counts per unit shown
    READOUT_TIMER = 10,
};

// The rotation sheet.
enum {
    ROTATION_B_CHANGE = 3, // B's turn, in counts, since the last correction
    ROTATION_ZERO = 4,
    ROTATION_RESET = 5,
    ROTATION_READ = 6,
    ROTATION_AUTO = 8,
    ROTATION_BUSY = 9,
    ROTATION_TIMER = 10,
};

// The Robot sheet.
enum {
    ROBOT_VAC_IN_BIT0 = 2, // vacuum sensor indicators: input bits 0, 6 and 1
    ROBOT_VAC_IN_BIT6 = 3,
    ROBOT_VAC_IN_BIT1 = 4,
    ROBOT_VAC_O1 = 5, // vacuum output switches
    ROBOT_VAC_O5 = 6,
    ROBOT_VAC_O4 = 7,
    ROBOT_JOY_T = 8, // joystick direction switches
    ROBOT_JOY_XY = 9,
    ROBOT_JOY_C = 10,
    ROBOT_JOY_Z = 11,
    ROBOT_JOY_R = 12,
    ROBOT_SLOT_A = 13, // the slot of stations above 100; hidden at every scan
    ROBOT_SLOT_B = 14, // the slot of numbered stations; shown at every scan
    ROBOT_STATION = 15,
    ROBOT_GOTO = 16,
    ROBOT_TEACH = 17,
    ROBOT_VAC_TIMER = 18, // the vacuum sensor poll
    ROBOT_SLOT6 = 19,     // the slot number taught for slot 6
    ROBOT_GOTO_TIMER = 20,
    ROBOT_VAC_POLL = 21, // the sensor poll's switch
};
