// The filter-wheel and shutter module's command bytes as the filter test
// sends them, and the three operations that encode moves and the busy test.
#pragma once

#include "QIVCOM/core/FilterWheelCommands.h"
#include "QIVCOM/core/LowLevelCommand.h"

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
