#include "K3_gorpa.h"

#include "K3_frames.h"
#include "Kyv300.h"

#include <cstring>

namespace {

constexpr int MODULES = 32;
constexpr int WHEEL_POSITIONS = 10;
// The main wheel's codes for positions 1..10, the auxiliary wheel's for
// 0..6 (0 and 1 both '!'), the shutters' on and off codes for 0..3 (0 and
// 1 both shutter 1).
constexpr unsigned char MAIN_CODES[WHEEL_POSITIONS] = {'1', '2', '3', '4', '5', '6', 7, 8, 9, 10};
constexpr char AUX_CODES[] = "!!@#$%^";
constexpr char SHUTTER_ON[] = "JJLO";
constexpr char SHUTTER_OFF[] = "KKMP";

// Plain operations: a command without data, a read of one byte, a write.
struct GorpaOperation {
    int op;
    int command;
    int count; // 0: no data; reads: the count and reply bytes
    bool read;
};
constexpr GorpaOperation GORPA_OPERATIONS[] = {
    {1702, 'H', 0, false}, {1703, 'G', 0, false}, {1704, 'a', 1, true},  {1705, 'b', 1, true},
    {1706, 'F', 0, false}, {1707, 'N', 0, false}, {1708, 'Q', 0, false}, {1709, 'R', 0, false},
    {1712, 'S', 2, false}, {1713, 'T', 2, false}, {1714, 'U', 2, false}, {1716, 's', 1, true},
    {1717, 'Z', 1, false}, {1718, 'W', 1, false},
};

// A table code at `index`, or 0 when the index is outside the table.
int code_at(const char *table, int index) {
    return index >= 0 && index < static_cast<int>(std::strlen(table)) ? table[index] : 0;
}

int gorpa_code(int op, int v) {
    switch (op) {
    case 1700:
        return v >= 1 && v <= WHEEL_POSITIONS ? MAIN_CODES[v - 1] : 0;
    case 1701:
        return code_at(AUX_CODES, v);
    case 1710:
        return code_at(SHUTTER_ON, v);
    case 1711:
        return code_at(SHUTTER_OFF, v);
    case 1715:
        return v == 1 || v == 2 ? 'W' + v : 0;
    }
    return 0;
}

constexpr int IO_WRITE_OUTPUTS = 'D';
constexpr int IO_READ_OUTPUTS = 'd';

struct IoRead {
    int op;
    int command;
    int bytes;
};
constexpr IoRead IO_READS[] = {
    {201, 'd', 1}, {202, 'a', 1},  {206, 'h', 1},  {207, 'j', 1},  {208, 'k', 1},
    {209, 'l', 1}, {210, 0x8C, 2}, {211, 0x8D, 2}, {212, 0x8E, 2}, {213, 0x8F, 2},
};

// Sets (or clears) output bit `bit` (1..8) by reading the output byte and
// writing it back; nothing is written when the read failed.
void change_output_bit(int module, int bit, bool set) {
    if (bit < 1 || bit > 8)
        return;
    int outputs = k3_read(module, IO_READ_OUTPUTS, 1, 1);
    if (QIV_error)
        return;
    int mask = 1 << (bit - 1);
    k3_write(module, IO_WRITE_OUTPUTS, 1, set ? outputs | mask : outputs & ~mask);
}

} // namespace

int gorpa_cmd(int module, int op, int *value) {
    if (module < 0 || module >= MODULES || op < 1700 || op > 1719 || !value)
        return 1;
    for (const GorpaOperation &o : GORPA_OPERATIONS) {
        if (o.op != op)
            continue;
        if (o.read)
            *value = k3_read(module, o.command, o.count, o.count);
        else if (o.count)
            k3_write(module, o.command, o.count, *value);
        else
            k3_command(module, o.command);
        return 1;
    }
    if (op == 1719) {
        *value = testbusy(module) != 0 ? 1 : 0;
        return 1;
    }
    if (int code = gorpa_code(op, *value))
        k3_command(module, code);
    return 1;
}

int IO_cmd(int module, int op, int *value) {
    if (module < 0 || module >= MODULES || !value)
        return 1;
    for (const IoRead &r : IO_READS)
        if (r.op == op) {
            *value = k3_read(module, r.command, r.bytes, r.bytes);
            return 1;
        }
    switch (op) {
    case 200:
        k3_write(module, IO_WRITE_OUTPUTS, 1, *value);
        break;
    case 204:
        change_output_bit(module, *value, true);
        break;
    case 214:
        k3_write(module, 'E', 2, *value);
        break;
    case 220:
        change_output_bit(module, *value, false);
        break;
    }
    return 1;
}
