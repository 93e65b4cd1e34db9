// The binary frames the joystick test sends to its module, byte by byte, on
// the open serial port: the device number, the command, the count, the
// data and the terminator ':'.
#pragma once

#include <initializer_list>

// Writes the bytes one by one; false when a write fails.
bool sendBytes(std::initializer_list<int> bytes);
// A command with its data and no reply; false when a write fails.
bool sendCommand(int command, std::initializer_list<int> data);
// The busy request: 'B' or 'b' (or any other byte the module sent), or a
// negative code when the request could not be written or no byte came.
int askBusy(void);
// A read whose terminator goes before the reply ('i', 'z'): true when all
// `count` bytes came.
bool readReply(int command, int count, char *reply);
// A read whose terminator goes after the reply ('a', 'e', 'f').
bool readThenEnd(int command, int count, char *reply);
