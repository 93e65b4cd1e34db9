// The frame forms the module command sets are built from: a read, a write,
// a command without data and a frame without count, each a whole frame on
// the link of Kyv300.h.
#pragma once

// {module, command, count, ':'} and the n-byte reply (0 on time-out,
// QIV_error set).
int k3_read(int module, int command, int count, int replyBytes);
// {module, command, count, the count low bytes of value, ':'}.
void k3_write(int module, int command, int count, int value);
// {module, command, 0, ':'}.
void k3_command(int module, int command);
// {module, command, ':'}.
void k3_bare(int module, int command);
