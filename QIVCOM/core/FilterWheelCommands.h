// The command bytes of a filter-wheel and shutter module in the binary frame
// form of LowLevelCommand.h, shared by every program that drives one. The
// same byte means other things to other kinds of module ('T' writes a
// motor's target), so these names are only for frames to this kind.
#pragma once

#include <cstdint>

inline constexpr uint8_t FW_READ_MAIN_POSITION = 'a';
inline constexpr uint8_t FW_READ_AUX_POSITION = 'b';
inline constexpr uint8_t FW_READ_STATUS = 's';
inline constexpr uint8_t FW_READ_ERRORS = 160;
inline constexpr uint8_t LL_READ_DSP = 154;
inline constexpr uint8_t FW_WRITE_DSP = '7';
inline constexpr uint8_t FW_WRITE_DSP_EXT = '(';
inline constexpr uint8_t FW_READ_SETTLE = 130;
inline constexpr uint8_t FW_WRITE_SETTLE = '_';
inline constexpr uint8_t FW_READ_MODE = 'w';
inline constexpr uint8_t FW_WRITE_MODE = 'W';
inline constexpr uint8_t FW_SET_FLAG = 'E';
inline constexpr uint8_t FW_CLEAR_FLAG = 'D';
inline constexpr uint8_t FW_READ_PARAM = 'z';
inline constexpr uint8_t FW_WRITE_PARAM = 'Z';
inline constexpr uint8_t FW_WRITE_PARAM_S = 'S';
inline constexpr uint8_t FW_WRITE_PARAM_T = 'T';
inline constexpr uint8_t FW_WRITE_PARAM_U = 'U';
inline constexpr uint8_t FW_HOME_MAIN = 'H';
inline constexpr uint8_t FW_HOME_AUX = 'G';
inline constexpr uint8_t FW_SHUTTER1_ON = 'J';
inline constexpr uint8_t FW_SHUTTER1_OFF = 'K';
inline constexpr uint8_t FW_SHUTTER2_ON = 'L';
inline constexpr uint8_t FW_SHUTTER2_OFF = 'M';
inline constexpr uint8_t FW_SHUTTER3_ON = 'O';
inline constexpr uint8_t FW_SHUTTER3_OFF = 'P';
inline constexpr uint8_t FW_EXP1 = 'X';
inline constexpr uint8_t FW_EXP2 = 'Y';
inline constexpr uint8_t FW_MAIN_STEP_UP = 'F';
inline constexpr uint8_t FW_MAIN_STEP_DOWN = 'N';
inline constexpr uint8_t FW_AUX_STEP_UP = 'Q';
inline constexpr uint8_t FW_AUX_STEP_DOWN = 'R';
inline constexpr uint8_t FW_MOVE_BOTH = 30;
inline constexpr uint8_t FW_AXIS_ONOFF = '=';
inline constexpr uint8_t FW_AXIS_OFFSET = 24;
inline constexpr uint8_t LL_INDEX_REPLY = 165;
inline constexpr uint8_t LL_MEMORY = 6;
inline constexpr uint8_t LL_MEMORY_READ = 196;

// The wheels have up to ten positions; each has its own command byte.
inline constexpr int FW_WHEEL_POSITIONS = 10;
inline constexpr uint8_t FW_MAIN_POSITION_CODES[FW_WHEEL_POSITIONS] = {'1', '2', '3', '4', '5',
                                                                       '6', 7,   8,   9,   10};
inline constexpr uint8_t FW_AUX_POSITION_CODES[FW_WHEEL_POSITIONS] = {'!', '@', '#', '$', '%',
                                                                      '^', 14,  15,  16,  17};

// The commands that open and close shutters 1..3, first at index 0.
inline constexpr uint8_t FW_SHUTTER_ON[3] = {FW_SHUTTER1_ON, FW_SHUTTER2_ON, FW_SHUTTER3_ON};
inline constexpr uint8_t FW_SHUTTER_OFF[3] = {FW_SHUTTER1_OFF, FW_SHUTTER2_OFF, FW_SHUTTER3_OFF};

// The index that asks for the position counts of both wheels.
inline constexpr uint8_t IDX_FILTER_COUNTS = 30;
