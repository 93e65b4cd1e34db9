// The motor module command sets: numbered operations turned into frames
// for motor modules (motor_cmd) and high-speed motor modules (wurak_cmd),
// the records of what was sent, the DSP blocks read, and the speed and
// spin register conversions. Each set is sent only to its own kind of
// module. All calls come from the user-interface thread.
#pragma once

#include <cstdint>

struct MotorRecord {
    int32_t position;     // last value written with operation 4
    int32_t speed;        // last speed (speed units) written with operation 6
    int32_t acceleration; // last value written with operation 8
    int32_t target;       // last target written with operations 15, 60 and 61
    int32_t moving;       // 1 after a go, 0 after a stop
};
enum { MOTOR_RECORDS = 32, WURAK_RECORDS = 16 };
extern MotorRecord motor[MOTOR_RECORDS];
extern MotorRecord wurak[WURAK_RECORDS];

// A module's DSP parameter block, field by field as it travels on the wire.
struct DspRecord {
    uint8_t valid; // 1 after a complete read with operation 52
    uint8_t p0, p1, p2;
    uint16_t w3, w5;
    uint8_t p7, p8, p9;
};
extern DspRecord DSP_data[MOTOR_RECORDS];

enum { SPEED_CLOCK = 5529600 };
// Speed units to the 16-bit speed register and back (0 is register 0).
// The register-to-speed conversions take the low 16 bits of `reg`.
int speed_to_long(int speed);
int long_to_speed(int reg);
// Speed units to the 24-bit spin register.
int spin_to_long(int speed);
// The high-speed module's registers: the same formulas.
int speed_to_hs_spd(int speed);
int hs_spd_to_speed(int reg);

// Motor module `module` (0..31): operations 0..63 and 101. Returns 1, or
// for operations 1, 59 and 101 the value read. `value` is read once for
// writes and filled by reads; it may be null for the operations that use
// none. An unlisted operation, a module out of range or a null value where
// one is needed sends nothing.
int motor_cmd(int module, int op, int *value);
// High-speed motor module `module` (0..15): operations 0..42. Returns 1.
int wurak_cmd(int module, int op, int *value);

// Motor operation names the program uses.
enum {
    MOT_READ_POSITION_OP = 3,
    MOT_WRITE_POSITION_OP = 4,
    MOT_MOTORS_OFF_OP = 21,
    MOT_MOTORS_ON_OP = 22,
};
