// The filter-wheel and shutter module's command bytes as the filter test
// sends them, and the three operations that encode moves and the busy test.
#pragma once

enum {
    FW_READ_MAIN_POSITION = 97,
    FW_READ_AUX_POSITION = 98,
    FW_READ_STATUS = 115,
    FW_READ_ERRORS = 160,
    LL_READ_DSP = 154,
    FW_WRITE_DSP = 55,
    FW_WRITE_DSP_EXT = 40,
    FW_READ_SETTLE = 130,
    FW_WRITE_SETTLE = 95,
    FW_READ_MODE = 119,
    FW_WRITE_MODE = 87,
    FW_SET_FLAG = 69,
    FW_CLEAR_FLAG = 68,
    FW_READ_PARAM = 122,
    FW_WRITE_PARAM = 90,
    FW_WRITE_PARAM_T = 84,
    FW_WRITE_PARAM_U = 85,
    FW_HOME_MAIN = 72,
    FW_HOME_AUX = 71,
    FW_SHUTTER1_ON = 74,
    FW_SHUTTER1_OFF = 75,
    FW_SHUTTER2_ON = 76,
    FW_SHUTTER2_OFF = 77,
    FW_SHUTTER3_ON = 79,
    FW_SHUTTER3_OFF = 80,
    FW_EXP1 = 88,
    FW_EXP2 = 89,
    FW_MAIN_STEP_UP = 70,
    FW_MAIN_STEP_DOWN = 78,
    FW_AUX_STEP_UP = 81,
    FW_AUX_STEP_DOWN = 82,
    FW_MOVE_BOTH = 30,
    LL_INDEX = 5,
    LL_INDEX_REPLY = 165,
    LL_BUSY = 63,
    LL_IDENTIFY = 105,
    LL_END = ':',
};

// The escape that puts the interface into binary mode.
enum { ESC_CHAR = 0xFF, ESC_BINARY_MODE = 0x42 };

// The index that asks for the position counts of both wheels.
enum { IDX_FILTER_COUNTS = 30 };

// The DSP block's length and the byte that holds the positions per wheel.
enum { DSP_BYTES = 10, DSP_POSITIONS = 9 };

// Move targets besides positions 1..10: the program's own values.
enum { TARGET_KEEP = -1, TARGET_STEP_UP = 78, TARGET_STEP_DOWN = 80 };

// The command byte that moves a wheel to `target` (positions 1..10, 11 and
// TARGET_STEP_UP one up, TARGET_STEP_DOWN one down), or -1 when there is none.
int MainMoveCode(int target);
int AuxMoveCode(int target);

// Writes a frame {DeviceNumber, command, count, data..., ':'}; the result of
// the last write (negative on failure).
int SendCommand(int command, int count, const unsigned char *data = nullptr);
// Writes {DeviceNumber, command, count, ':'} and reads `count` reply bytes:
// the count, or a negative code.
int ReadReply(int command, int count, unsigned char *reply);
// Asks for a one-byte value: 0..255, or a negative code.
int ReadByteCommand(int command);

// 1 busy, 0 idle; a time-out ends the program.
int Is_Busy(void);
// Move and MoveSim return 0, or -1 when a target had no command (its
// "Move Error" popup was shown and nothing was sent for that wheel).
int Move(int main, int aux);
int MoveSim(int main, int aux);
