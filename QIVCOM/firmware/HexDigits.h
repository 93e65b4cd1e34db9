// Hexadecimal digits as the image files write them.
#pragma once

// The value of a hexadecimal digit, upper or lower case; -1 for any other
// character, so that a reader can refuse it. Inline: an image reader asks
// it for every character of the file, while the words of a download wait.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The upper-case digit of a nibble; values above 15 give 'F'.
char HexChar(unsigned nibble);
