/*
 * Indexes the table of sixteen digits, with the nibble clamped so that the index never runs past
 * it.
 */
#include "firmware/HexDigits.h"

char HexChar(unsigned nibble) {
    return "0123456789ABCDEF"[nibble > 15 ? 15 : nibble];
}
