// Reads of the filter-wheel module's memories, printed as a hex and text
// dump to the standard I/O window, and a one-byte write.
#pragma once

// The memory space codes of a read set-up: the general memory that the
// dump button prints, and the parameter records.
enum { MEM_SPACE_GENERAL = 7, MEM_SPACE_PARAMS = 8 };

// Sets up a read of `length` bytes (its low byte) from `address`.
void SetupPeek(char space, unsigned short address, unsigned short length);
// Reads the set-up bytes into `buffer` (count of them; a failed read shows
// "Error in peek()"), or one byte when `buffer` is null; the byte read or
// the buffer's first.
int Peek(unsigned short count, unsigned char *buffer);
// Writes one byte to space 5, 6 or 7 (sent as 1, 2, 3; other codes as
// they are); the parameter space 8 is refused without a word.
void Poke(char space, unsigned short address, unsigned char value);
// Reads `length` bytes and prints them, 16 to a row with their text.
void Dump255(char space, unsigned short address, unsigned char length);

// Registers DBPrint with the run-time.
void RegisterMemoryCallbacks(void);
int DBPrint(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
