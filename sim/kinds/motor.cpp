// Motor modules: position counter, target, speed and acceleration, the two
// status bytes (from the motion and the limit switches), go and stop, the
// DSP block; the workcell's other motor commands, whose meaning is the module
// firmware's, as registers.
#include "sim/bytes.h"
#include "sim/controller.h"
#include "sim/kinds.h"

namespace sim {

namespace {

enum MotorCommand : uint8_t {
    MOT_READ_STATUS = '~',
    MOT_READ_MOTOR_STATUS = 0x88,
    MOT_READ_POSITION = 'a',
    MOT_WRITE_POSITION = 'A',
    MOT_READ_TARGET = 't',
    MOT_WRITE_TARGET = 'T',
    MOT_READ_SPEED = 's',
    MOT_WRITE_SPEED = 'S',
    MOT_READ_ACCEL = 'q',
    MOT_WRITE_ACCEL = 'Q',
    MOT_GO = 'G',
    MOT_STOP = 'B',
    MOT_GO_TARGET_A = '*', // target, then go by one of two profiles
    MOT_GO_TARGET_B = '%',
    LL_READ_DSP = 0x9A,
    MOT_WRITE_DSP = '6',
};

// The other commands of the workcell's motor set: reads answered from a
// register and writes (with any count, none included) that store one.
const std::string MOTOR_REGISTER_READS = {'\x80', 'g', '\x7C', '\x82', 'r',    'd', 'f',
                                          'o',    'b', '\xAB', '\xAA', '\xAC', 'c'};
const std::string MOTOR_REGISTER_WRITES = {
    '@', '\x5C', '_', 'R', '/', 'F', 'O', '.', '^', '\x0D', '\x0C', '\x0E', '&',    '\x27',
    '0', '=',    '<', 'K', 'J', '+', '-', 'M', 'N', '\x0B', '\x0A', '\x0F', '\x1F', '\x1E'};

BinaryCommand goToTarget() {
    return {FrameShape::Write, [](Controller &c, Module &m, const BinaryFrame &) {
                c.startMove(m, m.target);
                return std::vector<uint8_t>{};
            }};
}

// Status bits: a limit switch's bit is set while the switch is off.
constexpr uint8_t MODULE_STATUS_CW_FREE = 0x40;
constexpr uint8_t MODULE_STATUS_CCW_FREE = 0x80;
constexpr uint8_t MOTOR_STATUS_IDLE = 0x01;

// Speeds travel as a raw divider of this clock.
constexpr uint32_t SPEED_CLOCK = 5529600;
// Accelerations travel in a unit that is this constant over pulses/s^2.
constexpr double ACCEL_FACTOR = 1.428e6;

uint32_t rawSpeed(uint32_t speed) {
    if (speed == 0)
        return 0;
    uint32_t q = SPEED_CLOCK / speed;
    return q >= 65536 ? 0 : 65536 - q;
}

uint32_t accelUnit(uint32_t pulses) {
    return pulses ? static_cast<uint32_t>(ACCEL_FACTOR / pulses) : 0;
}

ModuleKind makeMotor(const char *key, const char *name, int code) {
    ModuleKind k = withRegisterCommands(withCommonCommands({key, name, code, {}}), MOTOR_REGISTER_READS,
                                        MOTOR_REGISTER_WRITES);
    k.commands[MOT_READ_STATUS] = readerOf([](const Module &m) -> uint32_t { return moduleStatusOf(m); });
    k.commands[MOT_READ_MOTOR_STATUS] = {FrameShape::Read,
                                         [](Controller &c, Module &m, const BinaryFrame &f) {
                                             return littleEndian(motorStatusOf(c, m), *f.count);
                                         }};
    k.commands[MOT_READ_POSITION] =
        readerOf([](const Module &m) { return static_cast<uint32_t>(m.position); });
    k.commands[MOT_WRITE_POSITION] = writerOf([](Module &m, uint32_t v) { m.position = signExtend(v, 3); });
    k.commands[MOT_READ_TARGET] = readerOf([](const Module &m) { return static_cast<uint32_t>(m.target); });
    k.commands[MOT_WRITE_TARGET] = writerOf([](Module &m, uint32_t v) { m.target = signExtend(v, 3); });
    k.commands[MOT_READ_SPEED] = readerOf([](const Module &m) { return rawSpeed(m.speed); });
    k.commands[MOT_WRITE_SPEED] = writerOf([](Module &m, uint32_t r) {
        r &= 0xFFFF;
        m.speed = SPEED_CLOCK / (65536 - r);
    });
    k.commands[MOT_READ_ACCEL] = readerOf([](const Module &m) { return accelUnit(m.accel) & 0xFF; });
    k.commands[MOT_WRITE_ACCEL] = writerOf([](Module &m, uint32_t unit) {
        if (unit & 0xFF)
            m.accel = accelUnit(unit & 0xFF);
    });
    k.commands[MOT_GO] = {FrameShape::Bare, [](Controller &c, Module &m, const BinaryFrame &) {
                              c.startMove(m, m.target);
                              return std::vector<uint8_t>{};
                          }};
    k.commands[MOT_STOP] = {FrameShape::Bare, [](Controller &c, Module &m, const BinaryFrame &) {
                                c.stopMove(m);
                                return std::vector<uint8_t>{};
                            }};
    k.commands[MOT_GO_TARGET_A] = goToTarget();
    k.commands[MOT_GO_TARGET_B] = goToTarget();
    k.commands[LL_READ_DSP] = dspRead();
    k.commands[MOT_WRITE_DSP] = dspWrite();
    addJoystickCommands(k);
    return k;
}

} // namespace

uint8_t moduleStatusOf(const Module &m) {
    if (m.moduleStatus)
        return *m.moduleStatus;
    uint8_t status = 0;
    if (!m.cwLimit || m.position < *m.cwLimit)
        status |= MODULE_STATUS_CW_FREE;
    if (!m.ccwLimit || m.position > *m.ccwLimit)
        status |= MODULE_STATUS_CCW_FREE;
    return status;
}

uint8_t motorStatusOf(const Controller &c, const Module &m) {
    if (m.motorStatus)
        return *m.motorStatus;
    return m.moving || c.stuckBusy[static_cast<size_t>(m.address)] ? 0 : MOTOR_STATUS_IDLE;
}

const ModuleKind &motorKind() {
    static const ModuleKind kind = makeMotor("motor", "VRAK ", 1);
    return kind;
}

const ModuleKind &motorVariantKind() {
    static const ModuleKind kind = makeMotor("motoru", "VRAKU", 5);
    return kind;
}

const ModuleKind &motorLKind() {
    static const ModuleKind kind = makeMotor("motorl", "VRAKL", 3);
    return kind;
}

const ModuleKind &motorEKind() {
    static const ModuleKind kind = makeMotor("motore", "VRAKE", 6);
    return kind;
}

const ModuleKind &motorOKind() {
    static const ModuleKind kind = makeMotor("motoro", "VRAKO", 7);
    return kind;
}

} // namespace sim
