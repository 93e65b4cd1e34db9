// What the link makes of the controller's replies: the value of a binary
// reply, the version record as text, and the ASCII reply lines ":A %d",
// ":A x" and ":N %d". Each parser reads only up to the text's end.
#pragma once

#include <cstddef>

// The reply register: up to four bytes, least significant first, read as a
// signed 32-bit value whose top byte is the sign of bit 23, whatever the
// width (so one- and two-byte values are never negative).
int reply_register_value(const unsigned char *bytes, int n);

// The version text of a module's version record: "%3.1f %02d/%02d/%02d "
// with byte 4 as a signed byte over 10, then bytes 1, 2 and 3 as signed
// bytes. `text` holds at least `size` bytes.
void version_text(const unsigned char record[6], char *text, size_t size);
// The same record as "%3.1f - %02d/%02d/%02d".
void convert_version(const unsigned char record[6], char *text, size_t size);

// The number of a ":A %d" reply (a sign allowed) in *value; false when
// the text does not begin ":A" followed by a number.
bool scan_accepted_value(const char *text, int *value);
// The same number, or -1 when there is none.
int parse_value(const char *text);

// *err = 0; the state letter of a ':A x' reply (its fourth character, 0
// when the reply is shorter); otherwise 'N' with the number from the
// third character on in *err. A reply that carries no number there is an
// error too: *err is then -1.
int parse_high_status_error(const char *text, int *err);

// ":%c %d": the number (0 when none); *err = 0 when the letter is 'A',
// else the number.
int parse_value_error(const char *text, int *err);

// ":%c %c %d": the second letter, 0 when the text has none.
int parse_high_status(const char *text);
