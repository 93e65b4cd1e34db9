// The joystick commands of motor modules: the fast and slow joystick speeds
// (clock divisors) written and read back, the joystick switched on and off,
// and the joystick status byte, whose bit 0 tells that it is on.
#include "sim/bytes.h"
#include "sim/kinds.h"

namespace sim {

namespace {

enum JoystickCommand : uint8_t {
    MOT_WRITE_JOY_FAST = 'F',
    MOT_READ_JOY_FAST = 'f',
    MOT_WRITE_JOY_SLOW = 'E',
    MOT_READ_JOY_SLOW = 'e',
    MOT_JOYSTICK_ON = 'J',
    MOT_JOYSTICK_OFF = 'K',
    MOT_READ_JOY_STATUS = 'z',
};

// A read answering the register that the write `writer` stores.
BinaryCommand readBackOf(uint8_t writer) {
    return {FrameShape::Read, [writer](Controller &, Module &m, const BinaryFrame &f) {
                return littleEndian(m.registers[writer], *f.count);
            }};
}

BinaryCommand joystickSwitch(bool on) {
    return {FrameShape::Write, [on](Controller &, Module &m, const BinaryFrame &) {
                uint32_t &status = m.registers[MOT_READ_JOY_STATUS];
                status = on ? (status | 1u) : (status & ~1u);
                return std::vector<uint8_t>{};
            }};
}

} // namespace

void addJoystickCommands(ModuleKind &kind) {
    kind.commands[MOT_WRITE_JOY_FAST] = registerWrite();
    kind.commands[MOT_WRITE_JOY_SLOW] = registerWrite();
    kind.commands[MOT_READ_JOY_FAST] = readBackOf(MOT_WRITE_JOY_FAST);
    kind.commands[MOT_READ_JOY_SLOW] = readBackOf(MOT_WRITE_JOY_SLOW);
    kind.commands[MOT_JOYSTICK_ON] = joystickSwitch(true);
    kind.commands[MOT_JOYSTICK_OFF] = joystickSwitch(false);
    kind.commands[MOT_READ_JOY_STATUS] = registerRead();
}

} // namespace sim
