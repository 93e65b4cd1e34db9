#include "firmware/HexDigits.h"

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

char HexChar(unsigned nibble) {
    return "0123456789ABCDEF"[nibble > 15 ? 15 : nibble];
}
