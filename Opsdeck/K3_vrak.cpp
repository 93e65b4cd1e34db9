// The motor command set as a table of the plain operations (a read, a
// write, a command without data, a frame without count) and the compound
// operations written out; the high-speed set shares both.
#include "K3_vrak.h"

#include "K3_frames.h"
#include "Kyv300.h"

#include <cstdlib>

// One record per module number, zero at start and updated by writes and moves; wurak has 16
// because wurak_cmd accepts modules 0..15.
MotorRecord motor[MOTOR_RECORDS] = {};
MotorRecord wurak[WURAK_RECORDS] = {};
// DSP blocks per motor module; valid stays 0 until a complete read.
DspRecord DSP_data[MOTOR_RECORDS] = {};

namespace {

// SPEED_TOP and SPIN_TOP are 2^16 and 2^23, the tops that the speed and spin conversions subtract
// from.
constexpr int SPEED_TOP = 0x10000;
constexpr int SPIN_TOP = 0x800000;
constexpr int SPIN_COMMAND = '0';
constexpr int SPIN_PREPARE = 0x1E;
constexpr int STEP_WRITE = '?';
constexpr int STEP_PLUS = '+';
constexpr int STEP_MINUS = '-';
constexpr int GO = 'G';
constexpr int TARGET_WRITE = 'T';
constexpr int LL_READ_DSP = 0x9A;
constexpr int MOT_WRITE_DSP = '6';
constexpr int DSP_BYTES = 10;
constexpr int IDENTITY_VERSION_BYTE = 4;

enum class Form { Read, Write, Command, Bare };
// What a read converts its reply with, or a write its value.
enum class Conv { None, Speed, HighBit };
enum class Field { None, Position, Speed, Acceleration, Target };

// One plain operation: the frame form, its count, the bytes a read takes back, how the value is
// converted, and which record field a write updates.
struct Operation {
    int op;
    int command;
    Form form;
    int count;      // the frame's count
    int replyBytes; // reads: the bytes read
    Conv conv;
    Field field;
};

// clang-format off
constexpr Operation OPERATIONS[] = {
    {1, '~', Form::Read, 1, 1, Conv::None, Field::None},
    {2, 0x80, Form::Read, 1, 1, Conv::None, Field::None},
    {3, 'a', Form::Read, 3, 3, Conv::None, Field::None},
    {4, 'A', Form::Write, 3, 0, Conv::None, Field::Position},
    {5, 's', Form::Read, 2, 2, Conv::Speed, Field::None},
    {6, 'S', Form::Write, 2, 0, Conv::Speed, Field::Speed},
    {7, 'q', Form::Read, 1, 1, Conv::None, Field::None},
    {8, 'Q', Form::Write, 1, 0, Conv::None, Field::Acceleration},
    {9, '@', Form::Write, 3, 0, Conv::None, Field::None},
    {10, 'g', Form::Read, 4, 3, Conv::None, Field::None}, // the fourth byte goes with the next flush
    {11, 0x5C, Form::Write, 1, 0, Conv::None, Field::None},
    {12, 0x7C, Form::Read, 1, 1, Conv::None, Field::None},
    {13, '_', Form::Write, 1, 0, Conv::None, Field::None},
    {14, 0x82, Form::Read, 1, 1, Conv::None, Field::None},
    {15, 'T', Form::Write, 3, 0, Conv::None, Field::Target},
    {16, 't', Form::Read, 3, 3, Conv::None, Field::None},
    {17, 'R', Form::Write, 2, 0, Conv::Speed, Field::None},
    {18, 'r', Form::Read, 2, 2, Conv::Speed, Field::None},
    {19, 'G', Form::Bare, -1, 0, Conv::None, Field::None},
    {20, 'B', Form::Bare, -1, 0, Conv::None, Field::None},
    {21, '=', Form::Command, 0, 0, Conv::None, Field::None},
    {22, '<', Form::Command, 0, 0, Conv::None, Field::None},
    {23, 'K', Form::Command, 0, 0, Conv::None, Field::None},
    {24, 'J', Form::Command, 0, 0, Conv::None, Field::None},
    {25, '?', Form::Write, 3, 0, Conv::None, Field::None},
    {26, 'd', Form::Read, 3, 3, Conv::None, Field::None},
    {27, '+', Form::Command, 0, 0, Conv::None, Field::None},
    {28, '-', Form::Command, 0, 0, Conv::None, Field::None},
    {30, '/', Form::Write, 3, 0, Conv::None, Field::None},
    {31, 'F', Form::Write, 1, 0, Conv::None, Field::None},
    {32, 'f', Form::Read, 1, 1, Conv::None, Field::None},
    {33, 'M', Form::Command, 0, 0, Conv::None, Field::None},
    {34, 'N', Form::Command, 0, 0, Conv::None, Field::None},
    {35, 'o', Form::Read, 3, 3, Conv::None, Field::None},
    {36, 'O', Form::Write, 3, 0, Conv::None, Field::None},
    {37, '.', Form::Write, 3, 0, Conv::None, Field::None},
    {38, 'b', Form::Read, 2, 2, Conv::Speed, Field::None},
    {39, '^', Form::Write, 2, 0, Conv::Speed, Field::None},
    {43, 0x0D, Form::Write, 2, 0, Conv::None, Field::None},
    {44, 0xAB, Form::Read, 2, 2, Conv::None, Field::None},
    {45, 0x0C, Form::Write, 3, 0, Conv::None, Field::None},
    {46, 0xAA, Form::Read, 3, 3, Conv::None, Field::None},
    {47, 0x0B, Form::Command, 0, 0, Conv::None, Field::None},
    {48, 0xAC, Form::Read, 2, 2, Conv::None, Field::None},
    {49, 0x0A, Form::Command, 0, 0, Conv::None, Field::None},
    {50, 0x0F, Form::Command, 0, 0, Conv::None, Field::None},
    {51, 0x0E, Form::Write, 2, 0, Conv::None, Field::None},
    {54, '&', Form::Write, 1, 0, Conv::HighBit, Field::None},
    {55, '&', Form::Write, 1, 0, Conv::None, Field::None},
    {56, 0x27, Form::Write, 1, 0, Conv::None, Field::None},
    {57, 'c', Form::Read, 1, 1, Conv::None, Field::None},
    {58, '&', Form::Command, 0, 0, Conv::None, Field::None},
    {62, 0x1F, Form::Command, 0, 0, Conv::None, Field::None},
    {63, 0x1E, Form::Command, 0, 0, Conv::None, Field::None},
};
// clang-format on

const Operation *find_operation(int op) {
    // The compound operations (0, 29, 40..42, 52, 53, 59..61, 101) are absent, so nullptr sends
    // them to the switches.
    for (const Operation &o : OPERATIONS)
        if (o.op == op)
            return &o;
    return nullptr;
}

// Stores a written value in the record field the operation names; Field::None leaves the record as
// it is.
void record_field(MotorRecord &r, Field field, int value) {
    switch (field) {
    case Field::Position:
        r.position = value;
        break;
    case Field::Speed:
        r.speed = value;
        break;
    case Field::Acceleration:
        r.acceleration = value;
        break;
    case Field::Target:
        r.target = value;
        break;
    case Field::None:
        break;
    }
}

// A plain operation of the table. Returns the value a read stored.
int run_plain(const Operation &o, MotorRecord &r, int module, int *value, bool highSpeed) {
    switch (o.form) {
    case Form::Read: {
        int v = k3_read(module, o.command, o.count, o.replyBytes);
        // Speed reads come back in speed units: register 10240 converts to 100.
        if (o.conv == Conv::Speed)
            v = highSpeed ? hs_spd_to_speed(v) : long_to_speed(v);
        *value = v;
        return v;
    }
    case Form::Write: {
        int v = *value;
        // The record keeps the value as given; only the bytes sent are converted.
        int sent = v;
        if (o.conv == Conv::Speed)
            sent = highSpeed ? speed_to_hs_spd(v) : speed_to_long(v);
        else if (o.conv == Conv::HighBit)
            sent = v | 0x80;
        k3_write(module, o.command, o.count, sent);
        record_field(r, o.field, v);
        return 1;
    }
    case Form::Command:
        k3_command(module, o.command);
        return 1;
    case Form::Bare:
        k3_bare(module, o.command);
        // Only the go (19) marks the motor moving; the other frame without a count, 20, clears the
        // mark.
        r.moving = o.op == 19 ? 1 : 0;
        return 1;
    }
    return 1;
}

void dsp_read(int module) {
    DspRecord &d = DSP_data[module];
    // Sends the request with no reply bytes, so the ten bytes are taken field by field below;
    // readdata(0) also clears QIV_error first.
    k3_read(module, LL_READ_DSP, DSP_BYTES, 0);
    bool complete = true;
    // Each field read ANDs its success into complete, so a single time-out anywhere marks the
    // whole block.
    auto field = [&](int n) {
        int v = readdata(n);
        complete = complete && QIV_error == 0;
        return v;
    };
    // The widths add up to DSP_BYTES: six single bytes and two 2-byte words.
    d.p0 = static_cast<uint8_t>(field(1));
    d.p1 = static_cast<uint8_t>(field(1));
    d.p2 = static_cast<uint8_t>(field(1));
    d.w3 = static_cast<uint16_t>(field(2));
    d.w5 = static_cast<uint16_t>(field(2));
    d.p7 = static_cast<uint8_t>(field(1));
    d.p8 = static_cast<uint8_t>(field(1));
    d.p9 = static_cast<uint8_t>(field(1));
    // A block with a missing field is no block to write back.
    d.valid = complete ? 1 : 0;
}

void dsp_write(int module) {
    const DspRecord &d = DSP_data[module];
    // Only a block that was read whole is written back; an unread block sends nothing.
    if (!d.valid)
        return;
    // Same field order and widths as dsp_read, ten bytes in all to match the count.
    put_cmd(module, MOT_WRITE_DSP, DSP_BYTES);
    writedata(d.p0, 1);
    writedata(d.p1, 1);
    writedata(d.p2, 1);
    writedata(d.w3, 2);
    writedata(d.w5, 2);
    writedata(d.p7, 1);
    writedata(d.p8, 1);
    writedata(d.p9, 1);
    put_end();
}

// Table reads and writes need *value, while commands and bare frames do not; of the compound
// operations, only those listed here need one.
bool needs_value(int op) {
    const Operation *o = find_operation(op);
    if (o)
        return o->form == Form::Read || o->form == Form::Write;
    return op == 0 || op == 29 || op == 40 || op == 41 || op == 59 || op == 60 || op == 61 || op == 101;
}

// The operations both motor sets share (0..42); `highSpeed` picks the
// high-speed set's differences. Returns what the motor set returns.
int vrak_op(MotorRecord &r, int module, int op, int *value, bool highSpeed) {
    // A null value where the operation needs one sends nothing.
    if (needs_value(op) && !value)
        return 1;
    if (const Operation *o = find_operation(op)) {
        int result = run_plain(*o, r, module, value, highSpeed);
        // Only operation 1 of the normal set returns the byte it read; every other path returns 1.
        return op == 1 && !highSpeed ? result : 1;
    }
    switch (op) {
    case 0:
        *value = system_ok(*value);
        return 1;
    case 29:
        // The high-speed module takes the value as it is, without the prepare command.
        if (highSpeed) {
            k3_write(module, SPIN_COMMAND, 3, *value);
            return 1;
        }
        k3_command(module, SPIN_PREPARE);
        *value = spin_to_long(*value);
        k3_write(module, SPIN_COMMAND, 3, *value);
        return 1;
    case 40: {
        int target = *value;
        // A move to a target: operation 15 writes the target and records it, then the go of 19
        // marks the record moving.
        vrak_op(r, module, 15, &target, highSpeed);
        vrak_op(r, module, 19, nullptr, highSpeed);
        return 1;
    }
    case 41:
        // The step count is sent unsigned and its sign picks the direction: -250 writes 250 and
        // then '-'; 0 steps in the '-' direction.
        k3_write(module, STEP_WRITE, 3, std::abs(*value));
        k3_command(module, *value > 0 ? STEP_PLUS : STEP_MINUS);
        return 1;
    case 42:
        // An escape-prefixed frame without a count goes ahead of the module's own go frame.
        put_cmd(ESC_PREFIX, ESC_GO_PREFIX, -1);
        k3_bare(module, GO);
        r.moving = 1;
        return 1;
    }
    return 1;
}

} // namespace

int speed_to_long(int speed) {
    // Register = 65536 - 5529600 / speed: speed 100 gives 65536 - 55296 = 10240.
    return speed == 0 ? 0 : SPEED_TOP - SPEED_CLOCK / speed;
}

int long_to_speed(int reg) {
    // The inverse on the low 16 bits: 10240 - 65536 = -55296, and -(5529600 / -55296) = 100.
    return -SPEED_CLOCK / ((reg & 0xFFFF) - SPEED_TOP);
}

int spin_to_long(int speed) {
    return speed == 0 ? 0 : SPIN_TOP - SPEED_CLOCK / speed;
}

int speed_to_hs_spd(int speed) {
    return speed_to_long(speed);
}

int hs_spd_to_speed(int reg) {
    return long_to_speed(reg);
}

int motor_cmd(int module, int op, int *value) {
    if (module < 0 || module >= MOTOR_RECORDS)
        return 1;
    MotorRecord &r = motor[module];
    // Operations up to 42 are shared with the high-speed set, including any negative number, which
    // vrak_op ignores.
    if (op <= 42)
        return vrak_op(r, module, op, value, false);
    if (needs_value(op) && !value)
        return 1;
    // Table operations from 43 up return 1, including reads, whose value goes to *value.
    if (const Operation *o = find_operation(op))
        return run_plain(*o, r, module, value, false), 1;
    switch (op) {
    case 52:
        dsp_read(module);
        return 1;
    case 53:
        dsp_write(module);
        return 1;
    case 59:
        *value = testbusy(module);
        // Returns testbusy's answer directly: 1 busy, 0 idle, -1 when the port failed or the
        // module answered 0xFF.
        return *value;
    case 60:
    case 61:
        // Both write the target first, then start the move with '*' for 60 or '%' for 61.
        k3_write(module, TARGET_WRITE, 3, *value);
        r.target = *value;
        k3_command(module, op == 60 ? '*' : '%');
        r.moving = 1;
        return 1;
    case 101: {
        char id[7];
        readid(module, id);
        *value = static_cast<signed char>(id[IDENTITY_VERSION_BYTE]);
        testbusy(module);
        return *value;
    }
    }
    return 1;
}

int wurak_cmd(int module, int op, int *value) {
    // Read results come back only in *value, since the result is 1 whatever vrak_op returns.
    if (module < 0 || module >= WURAK_RECORDS || op > 42)
        return 1;
    vrak_op(wurak[module], module, op, value, true);
    return 1;
}
