// Motion commands on an axis (a motor module by its bus number): binary
// motor commands below interface version 10.0, framed parameter reads and
// writes from there on. Values that the binary form cannot carry, and zero
// divisors, are refused with -4 before anything is sent.
#include "MotionUnits.h"
#include "QivCom.h"

namespace {

// Parameter indices of the framed form; BUSY_MASK is read from the interface rather than from the
// axis, and it holds one busy bit per axis.
constexpr uint16_t AXIS_POSITION = 5;
constexpr uint16_t AXIS_TARGET = 7;
constexpr uint16_t AXIS_VELOCITY = 13;
constexpr uint16_t BUSY_MASK = 63;
constexpr uint16_t AXIS_ACCEL = 210;
constexpr uint16_t AXIS_ACCEL_B = 211;
constexpr uint16_t AXIS_STATUS = 236;
constexpr uint8_t CAN_GOTO = 'A';
constexpr uint8_t CAN_STOP = 'B';

constexpr int NOT_OPEN = -1;
constexpr int OUT_OF_RANGE = -4;
constexpr int TIMED_OUT = -8;
// GetMotorStatus returns this on a closed link because it is the byte form of NOT_OPEN (-1 & 0xFF
// is 255), which keeps its results within one byte.
constexpr int MOTOR_STATUS_NOT_OPEN = 255;

// Truncates the axis to the bus byte, so axis 256 becomes device 0 and axis 258 becomes device 2.
uint8_t Device(int axis) {
    return static_cast<uint8_t>(axis);
}

// The range of a signed 24-bit field: -8388608 and 8388607 pass, and 8388608 does not.
bool Fits24Bits(int position) {
    return position >= POSITION_24_MIN && position <= POSITION_24_MAX;
}

} // namespace

// Reads `width` little-endian bytes (at most 4) from the module. `value` is filled even when the
// read fails, so callers use it only on a 0 result.
int CQivCom::ReadMotorValue(int axis, uint8_t command, int width, uint32_t &value) {
    uint8_t reply[4];
    int result = ReadLowLevel(Device(axis), command, static_cast<uint8_t>(width), reply);
    value = LittleEndianValue(reply, width);
    return result;
}

// A framed parameter read answered by device and command; only the position
// read checks the answer's index.
int CQivCom::ReadFramedValue(int device, uint16_t index, int32_t &value) {
    if (int sent = SendCAN(Device(device), CAN_GET_INDEX, index, 0))
        return sent;
    uint32_t replyIndex = 0;
    return Wait4CAN(Device(device), CAN_GET_INDEX_REPLY, replyIndex, value);
}

// Refuses a position outside 24 bits with -4 before anything is sent. Once the 3-byte write is
// made, 0 is returned without checking it.
int CQivCom::WritePosition(int axis, uint8_t command, int position) {
    if (!Fits24Bits(position))
        return OUT_OF_RANGE;
    WriteLowLevel(Device(axis), command, 3, position);
    return 0;
}

// Returns the position itself, so a failed read comes back as position 0. Error codes come back
// only for a closed link or for an axis above MAX_MODULE.
int CQivCom::GetPosition(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (axis > MAX_MODULE)
        return OUT_OF_RANGE;
    if (Framed()) {
        int32_t value = 0;
        return GetIndexData(Device(axis), AXIS_POSITION, value) == 0 ? value : 0;
    }
    uint32_t raw;
    return ReadMotorValue(axis, MOT_READ_POSITION, 3, raw) == 0 ? SignExtend(raw, 3) : 0;
}

int CQivCom::SetPosition(int axis, int position) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed())
        return SendCAN(Device(axis), CAN_SET_INDEX, AXIS_POSITION, static_cast<uint32_t>(position));
    return WritePosition(axis, MOT_WRITE_POSITION, position);
}

int CQivCom::GetTarget(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed()) {
        int32_t value = 0;
        return ReadFramedValue(axis, AXIS_TARGET, value) == 0 ? value : 0;
    }
    uint32_t raw;
    return ReadMotorValue(axis, MOT_READ_TARGET, 3, raw) == 0 ? SignExtend(raw, 3) : 0;
}

int CQivCom::SetTarget(int axis, int position) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed())
        return SendCAN(Device(axis), CAN_SET_INDEX, AXIS_TARGET, static_cast<uint32_t>(position));
    return WritePosition(axis, MOT_WRITE_TARGET, position);
}

// Framed, one CAN_GOTO carries the position as its data. Binary, the target is written first and
// MOT_GO follows; an out-of-range position returns -4 before either is sent, so no go is issued
// toward an older target.
int CQivCom::Goto(int axis, int position) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed())
        return SendCAN(Device(axis), CAN_GOTO, 0, static_cast<uint32_t>(position));
    if (int result = WritePosition(axis, MOT_WRITE_TARGET, position))
        return result;
    const uint8_t go[] = {Device(axis), MOT_GO, LL_END};
    Write(go, sizeof go);
    return 0;
}

// Binary, the 3-byte stop frame is written and 0 is returned whatever Write reports.
int CQivCom::Stop(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed())
        return SendCAN(Device(axis), CAN_STOP, 0, 0);
    const uint8_t stop[] = {Device(axis), MOT_STOP, LL_END};
    Write(stop, sizeof stop);
    return 0;
}

// Returns 1 when busy and 0 when idle, otherwise the failing call's result or TIMED_OUT. A closed
// link counts as busy (1).
int CQivCom::IsBusy(int axis) {
    if (!IsOpen())
        return 1;
    if (Framed()) {
        int32_t mask = 0;
        if (int failed = ReadFramedValue(INTERFACE_DEVNUM, BUSY_MASK, mask))
            return failed;
        // Takes bit `axis` of the interface's mask, modulo 32. Axis 3 with mask 0x0008 gives 1,
        // and axis 35 reads the same bit 3.
        return static_cast<uint32_t>(mask) >> (axis & 31) & 1;
    }
    const uint8_t request[] = {Device(axis), LL_BUSY, LL_END};
    Write(request, sizeof request);
    uint8_t reply = 0;
    // A module that does not answer is never taken for an idle one.
    if (Read(&reply, 1, false) != 1)
        return TIMED_OUT;
    return reply == LL_BUSY_REPLY ? 1 : 0;
}

// Framed, the velocity parameter comes back as stored. Binary, the 16-bit raw value is converted:
// raw 60000 gives 5529600 / 5536 = 998 pulses per second.
int CQivCom::GetVelocity(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed()) {
        int32_t value = 0;
        int failed = ReadFramedValue(axis, AXIS_VELOCITY, value);
        return failed ? failed : value;
    }
    uint32_t raw;
    if (ReadMotorValue(axis, MOT_READ_SPEED, 2, raw) != 0)
        return TIMED_OUT;
    return SpeedFromRaw(static_cast<uint16_t>(raw));
}

// Binary, the speed goes through RawFromSpeed: 1000 gives 65536 - 5529 = 60007. Zero, or a speed
// the 16 bits cannot carry, returns -4 with nothing sent. Framed, the value is sent as it is.
int CQivCom::SetVelocity(int axis, int velocity) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed())
        return SendCAN(Device(axis), CAN_SET_INDEX, AXIS_VELOCITY, static_cast<uint32_t>(velocity));
    std::optional<uint16_t> raw = RawFromSpeed(velocity);
    if (!raw)
        return OUT_OF_RANGE;
    WriteLowLevel(Device(axis), MOT_WRITE_SPEED, 2, *raw);
    return 0;
}

// Returns the controller's acceleration unit. Binary reads it directly; framed converts the stored
// pulses/s^2, so 14280 gives 1.428e6 / 14280 = 100. A conversion that yields nothing returns 0.
int CQivCom::GetAccel(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed()) {
        int32_t pulses = 0;
        if (int failed = ReadFramedValue(axis, AXIS_ACCEL, pulses))
            return failed;
        return ConvertAccel(pulses).value_or(0);
    }
    uint32_t unit;
    return ReadMotorValue(axis, MOT_READ_ACCEL, 1, unit) == 0 ? static_cast<int>(unit) : TIMED_OUT;
}

// The pulses/s^2 counterpart of GetAccel. Framed returns the parameter as stored; binary converts
// the unit byte, so unit 100 gives 14280. A unit of 0 returns OUT_OF_RANGE.
int CQivCom::GetAcc(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed()) {
        int32_t pulses = 0;
        int failed = ReadFramedValue(axis, AXIS_ACCEL, pulses);
        return failed ? failed : pulses;
    }
    uint32_t unit;
    if (ReadMotorValue(axis, MOT_READ_ACCEL, 1, unit) != 0)
        return TIMED_OUT;
    return ConvertAccel(static_cast<int32_t>(unit)).value_or(OUT_OF_RANGE);
}

// Both acceleration writes end here: the framed form writes pulses/s^2 to
// both acceleration parameters, the binary form one byte in the
// controller's unit.
int CQivCom::SetAccel(int axis, int accel) {
    if (!IsOpen())
        return NOT_OPEN;
    if (!Framed()) {
        // Only 1 to 255 fit the byte, so 0 and 256 are refused.
        if (accel <= 0 || accel > 0xFF)
            return OUT_OF_RANGE;
        WriteLowLevel(Device(axis), MOT_WRITE_ACCEL, 1, accel);
        return 0;
    }
    // Framed, the unit becomes pulses through ConvertAccel and SetAcc writes them. SetAcc in
    // binary form calls back here, so each call converts once and ends in its own mode's write.
    std::optional<int32_t> pulses = ConvertAccel(accel);
    if (!pulses)
        return OUT_OF_RANGE;
    return SetAcc(axis, *pulses);
}

int CQivCom::SetAcc(int axis, int acc) {
    if (!IsOpen())
        return NOT_OPEN;
    if (!Framed()) {
        // For example, SetAcc(axis, 14280) in binary form writes unit 100 through SetAccel.
        std::optional<int32_t> unit = ConvertAccel(acc);
        return unit ? SetAccel(axis, *unit) : OUT_OF_RANGE;
    }
    // Framed, only zero is refused here. The value goes to both acceleration parameters, and the
    // second is not written when the first send fails.
    if (acc == 0)
        return OUT_OF_RANGE;
    if (int failed = SendCAN(Device(axis), CAN_SET_INDEX, AXIS_ACCEL, static_cast<uint32_t>(acc)))
        return failed;
    return SendCAN(Device(axis), CAN_SET_INDEX, AXIS_ACCEL_B, static_cast<uint32_t>(acc));
}

// Framed, the module status is the low byte of the status parameter; GetMotorStatus returns the
// next byte of that parameter.
int CQivCom::GetModuleStatus(int axis) {
    if (!IsOpen())
        return NOT_OPEN;
    if (Framed()) {
        int32_t status = 0;
        int failed = ReadFramedValue(axis, AXIS_STATUS, status);
        return failed ? failed : status & 0xFF;
    }
    uint32_t raw;
    return ReadMotorValue(axis, MOT_READ_STATUS, 1, raw) == 0 ? SignExtend(raw, 1) : TIMED_OUT;
}

// Results are masked to one byte, errors included: a failed binary read gives TIMED_OUT & 0xFF =
// 248.
int CQivCom::GetMotorStatus(int axis) {
    if (!IsOpen())
        return MOTOR_STATUS_NOT_OPEN;
    int32_t status = 0;
    if (Framed()) {
        if (int failed = ReadFramedValue(axis, AXIS_STATUS, status))
            return failed & 0xFF;
        // Takes bits 8 to 15 of the parameter whose low byte GetModuleStatus returns, so status
        // 0x1234 gives 0x12.
        return (status >> 8) & 0xFF;
    }
    uint32_t raw;
    if (ReadMotorValue(axis, MOT_READ_MOTOR_STATUS, 1, raw) != 0)
        return TIMED_OUT & 0xFF;
    return static_cast<int>(raw);
}
