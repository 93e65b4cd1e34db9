// The panels and controls of filter.uir that the program uses by number.
#pragma once

#define FILTER_UIR "filter.uir"
#define FILTER_SETUP_UIR "Filter.uir"

enum {
    PANEL_SETUP = 1,
    PANEL_DAMPING = 2,
    PANEL_DSP = 3,
    PANEL_ONEWIRE = 4,
    PANEL_MAIN = 5,
    PANEL_MODE = 6,
    PANEL_RELEASE = 7,
    PANEL_TEST = 8,
};

// The communication set-up panel.
enum {
    SETUP_PORT = 2,
    SETUP_PARITY = 3, // shown for its place; the program keeps ComParity
    SETUP_STOP_BITS = 4,
    SETUP_FLOW = 5,
    SETUP_DATA_BITS = 6,
    SETUP_BAUD = 7,
    SETUP_OK = 8,
};

// The main panel.
enum {
    MAIN_MAIN_COUNTER = 4,
    MAIN_AUX_BUTTON_10 = 6,   // auxiliary position p is control 16 - p
    MAIN_MAIN_BUTTON_10 = 16, // main position p is control 26 - p
    MAIN_AUX_COUNTER = 27,
    MAIN_SHUTTER1 = 28,
    MAIN_SHUTTER2 = 29,
    MAIN_SHUTTER3 = 30,
    MAIN_DATE_GATED = 32,
    MAIN_STATUS_BIT7 = 38,
    MAIN_BUSY_LED = 39,
    MAIN_TEST = 40,
    MAIN_STATUS = 45,
    MAIN_DWELL_TIMER = 46,
    MAIN_SYSTEM_TIMER = 47,
};

inline int MainButton(int position) {
    return 26 - position;
}
inline int AuxButton(int position) {
    return 16 - position;
}

// The test set-up panel.
enum {
    TEST_MODE_BIT1 = 2,
    TEST_SIMULTANEOUS = 3,
    TEST_MODE_BIT0 = 4,
    TEST_AUX_WHEEL = 5,
    TEST_MAIN_WHEEL = 6,
    TEST_TYPE = 7,
    TEST_START = 9,
    TEST_DWELL = 10,
};
