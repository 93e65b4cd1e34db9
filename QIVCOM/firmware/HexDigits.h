// Hexadecimal digits as the image files write them.
#pragma once

// The value of a hexadecimal digit, upper or lower case; -1 for any other
// character, so that a reader can refuse it.
int HexDigitValue(char c);

// The upper-case digit of a nibble; values above 15 give 'F'.
char HexChar(unsigned nibble);
