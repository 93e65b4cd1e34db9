/*
 * Builds whole frames from the link's primitives: put_cmd starts a frame with module, command and
 * count (a count of -1 leaves the count byte out), a write adds its value bytes, put_end closes
 * the frame, and a read collects its reply only after the end byte.
 */
#include "K3_frames.h"

#include "Kyv300.h"

int k3_read(int module, int command, int count, int replyBytes) {
    put_cmd(module, command, count);
    put_end();
    return readdata(replyBytes);
}

void k3_write(int module, int command, int count, int value) {
    put_cmd(module, command, count);
    writedata(value, count);
    put_end();
}

void k3_command(int module, int command) {
    put_cmd(module, command, 0);
    put_end();
}

void k3_bare(int module, int command) {
    put_cmd(module, command, -1);
    put_end();
}
