/*
 * Turns numbered operations into frames for two module kinds: gorpa_cmd for filter wheels and
 * shutters, and IO_cmd for I/O modules. Plain operations are looked up in tables that give the
 * command byte and the data count. The rest either map the value to a single command code (wheel
 * position, shutter, exposure) or are written out, such as the read-modify-write of one output
 * bit. Reads fill *value with the reply, and both functions return 1 on every path.
 */
#include "K3_gorpa.h"

#include "K3_frames.h"
#include "Kyv300.h"

#include "QIVCOM/core/FilterWheelCommands.h"

namespace {

constexpr int MODULES = 32;
constexpr int AUX_OPERATION_POSITIONS = 6;
constexpr int SHUTTERS = 3;

// Plain operations: a command without data, a read of one byte, a write.
struct GorpaOperation {
    int op;
    int command;
    int count; // 0: no data; reads: the count and reply bytes
    // true: a reply of count bytes is stored in *value; false: *value is written with count bytes,
    // or nothing is sent when count is 0.
    bool read;
};
// Looked up first by gorpa_cmd; the operations missing here (1700, 1701, 1710, 1711, 1715, 1719)
// depend on the value and are handled after the loop.
constexpr GorpaOperation GORPA_OPERATIONS[] = {
    {1702, FW_HOME_MAIN, 0, false},         {1703, FW_HOME_AUX, 0, false},
    {1704, FW_READ_MAIN_POSITION, 1, true}, {1705, FW_READ_AUX_POSITION, 1, true},
    {1706, FW_MAIN_STEP_UP, 0, false},      {1707, FW_MAIN_STEP_DOWN, 0, false},
    {1708, FW_AUX_STEP_UP, 0, false},       {1709, FW_AUX_STEP_DOWN, 0, false},
    {1712, FW_WRITE_PARAM_S, 2, false},     {1713, FW_WRITE_PARAM_T, 2, false},
    {1714, FW_WRITE_PARAM_U, 2, false},     {1716, FW_READ_STATUS, 1, true},
    {1717, FW_WRITE_PARAM, 1, false},       {1718, FW_WRITE_MODE, 1, false},
};

// The code for wheel position `v` (1..`last`), or 0 for any other value.
int position_code(const uint8_t (&codes)[FW_WHEEL_POSITIONS], int v, int last) {
    // Position 1 maps to codes[0]; a value below 1 or past `last` gives 0, which makes gorpa_cmd
    // send nothing.
    return v >= 1 && v <= last ? codes[v - 1] : 0;
}

// Shutters 1..3, 0 standing for shutter 1.
int shutter_code(const uint8_t (&codes)[SHUTTERS], int v) {
    // v = 2 takes codes[1]; v = 0 and v = 1 both take codes[0]; 4 or -1 give 0.
    return v >= 0 && v <= SHUTTERS ? codes[v == 0 ? 0 : v - 1] : 0;
}

// A value-dependent operation's single command byte, or 0 when the operation or the value has
// none.
int gorpa_code(int op, int v) {
    switch (op) {
    case 1700:
        return position_code(FW_MAIN_POSITION_CODES, v, FW_WHEEL_POSITIONS);
    case 1701:
        // The auxiliary wheel takes 0 as position 1.
        return position_code(FW_AUX_POSITION_CODES, v == 0 ? 1 : v, AUX_OPERATION_POSITIONS);
    case 1710:
        return shutter_code(FW_SHUTTER_ON, v);
    case 1711:
        return shutter_code(FW_SHUTTER_OFF, v);
    case 1715:
        // Exposure 1 or 2; any other value gives 0.
        return v == 1 ? FW_EXP1 : v == 2 ? FW_EXP2 : 0;
    }
    return 0;
}

constexpr int IO_WRITE_OUTPUTS = 'D';
constexpr int IO_READ_OUTPUTS = 'd';

// A read of the I/O module: the byte count is sent as the frame's count and is also the number of
// reply bytes read back.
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
    // Reads the current output byte so the other seven bits are written back unchanged.
    int outputs = k3_read(module, IO_READ_OUTPUTS, 1, 1);
    if (QIV_error)
        return;
    // With outputs 0x05, setting bit 2 uses mask 0x02 and writes 0x07; clearing bit 3 uses mask
    // 0x04 and writes 0x01.
    int mask = 1 << (bit - 1);
    k3_write(module, IO_WRITE_OUTPUTS, 1, set ? outputs | mask : outputs & ~mask);
}

} // namespace

int gorpa_cmd(int module, int op, int *value) {
    // Rejected calls return 1 just like sent ones.
    if (module < 0 || module >= MODULES || op < 1700 || op > 1719 || !value)
        return 1;
    for (const GorpaOperation &o : GORPA_OPERATIONS) {
        if (o.op != op)
            continue;
        // Reads use the same number for the frame's count and the reply bytes.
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
    // The value selects the command; a zero code means the operation has no code for this value,
    // and no frame goes out.
    if (int code = gorpa_code(op, *value))
        k3_command(module, code);
    return 1;
}

int IO_cmd(int module, int op, int *value) {
    if (module < 0 || module >= MODULES || !value)
        return 1;
    // Reads are matched first; of the remaining operations only 200, 204, 214 and 220 send
    // anything.
    for (const IoRead &r : IO_READS)
        if (r.op == op) {
            *value = k3_read(module, r.command, r.bytes, r.bytes);
            return 1;
        }
    switch (op) {
    case 200:
        // Writes the whole output byte; 204 and 220 change a single bit of it instead.
        k3_write(module, IO_WRITE_OUTPUTS, 1, *value);
        break;
    case 204:
        change_output_bit(module, *value, true);
        break;
    case 214:
        // Two bytes of *value, low byte first.
        k3_write(module, 'E', 2, *value);
        break;
    case 220:
        change_output_bit(module, *value, false);
        break;
    }
    return 1;
}
