// The filter-wheel and shutter module command set (operations 1700..1719)
// and the digital and analogue I/O module command set (operations
// 200..220): numbered operations turned into frames for their own kind of
// module. Both return 1; an unlisted operation, a module outside 0..31, a
// value outside an operation's range or a null value where one is needed
// sends nothing.
#pragma once

int gorpa_cmd(int module, int op, int *value);
int IO_cmd(int module, int op, int *value);
