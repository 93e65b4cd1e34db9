// The motor commands of the four-axis panel's port: binary module frames,
// replies of raw little-endian bytes.
#include "UsbPort.h"

#include "QIVCOM/core/LowLevelCommand.h"
#include "QIVCOM/core/MotionUnits.h"

#include <cstdio>

namespace {

uint8_t byteOf(int64_t value, int index) {
    return static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * index));
}

} // namespace

bool CUsbPort::Query(int a, uint8_t command, uint8_t *reply, uint8_t count) {
    for (uint8_t i = 0; i < count; ++i)
        reply[i] = 0;
    if (!IsOpen())
        return false;
    const uint8_t request[] = {static_cast<uint8_t>(a), command, count, LL_END};
    Write(request, sizeof request);
    // A failed write has closed the port and said so: no read to fail again.
    if (!IsOpen())
        return false;
    Read(reply, count);
    return true;
}

bool CUsbPort::IsModuleBusy(int a) {
    if (!IsOpen())
        return true;
    const uint8_t request[] = {static_cast<uint8_t>(a), LL_BUSY, LL_END};
    Write(request, sizeof request);
    if (!IsOpen())
        return true;
    uint8_t reply[1];
    Read(reply, 1);
    return reply[0] == LL_BUSY_REPLY;
}

uint8_t CUsbPort::GetLimitStatus(int a) {
    uint8_t reply[1];
    Query(a, MOT_READ_STATUS, reply, 1);
    return reply[0];
}

uint8_t CUsbPort::GetMotorStatus(int a) {
    uint8_t reply[1];
    Query(a, MOT_READ_MOTOR_STATUS, reply, 1);
    return reply[0];
}

int32_t CUsbPort::GetPosition(int a) {
    uint8_t reply[3];
    Query(a, MOT_READ_POSITION, reply, 3);
    return SignExtend(LittleEndianValue(reply, 3), 3);
}

int32_t CUsbPort::GetTarget(int a) {
    uint8_t reply[3];
    Query(a, MOT_READ_TARGET, reply, 3);
    return SignExtend(LittleEndianValue(reply, 3), 3);
}

int32_t CUsbPort::GetSpeed(int a) {
    uint8_t reply[2];
    if (!Query(a, MOT_READ_SPEED, reply, 2))
        return 0;
    return SpeedFromRaw(static_cast<uint16_t>(LittleEndianValue(reply, 2)));
}

int CUsbPort::GetAccel(int a) {
    uint8_t reply[1];
    Query(a, MOT_READ_ACCEL, reply, 1);
    return reply[0];
}

void CUsbPort::SetPosition(int a, int32_t position) {
    if (!IsOpen())
        return;
    const uint8_t frame[] = {static_cast<uint8_t>(a), MOT_WRITE_POSITION,  3,     byteOf(position, 0),
                             byteOf(position, 1),     byteOf(position, 2), LL_END};
    Write(frame, sizeof frame);
}

bool CUsbPort::SetSpeed(int a, int64_t speed) {
    if (!IsOpen())
        return false;
    // The raw value is a 16-bit divider of the speed clock: a speed outside
    // 85..5529600 has none, and sending a wrapped one would move the axis at
    // a speed nobody asked for.
    if (speed < 1 || speed > SPEED_CLOCK)
        return false;
    std::optional<uint16_t> raw = RawFromSpeed(static_cast<int32_t>(speed));
    if (!raw)
        return false;
    const uint8_t frame[] = {static_cast<uint8_t>(a), MOT_WRITE_SPEED, 2,
                             byteOf(*raw, 0),         byteOf(*raw, 1), LL_END};
    Write(frame, sizeof frame);
    return true;
}

void CUsbPort::SetAccel(int a, int64_t value) {
    if (!IsOpen())
        return;
    const uint8_t frame[] = {static_cast<uint8_t>(a), MOT_WRITE_ACCEL, 1, byteOf(value, 0), LL_END};
    Write(frame, sizeof frame);
}

bool CUsbPort::ConfirmTargetPosition(int a, int32_t target) {
    if (!IsOpen())
        return false;
    const uint8_t frame[] = {static_cast<uint8_t>(a), MOT_WRITE_TARGET,  3,     byteOf(target, 0),
                             byteOf(target, 1),       byteOf(target, 2), LL_END};
    Write(frame, sizeof frame);
    if (m_ConfirmTarget && IsOpen()) {
        int32_t readBack = GetTarget(a);
        // A read that failed has closed the port and said so already.
        if (!IsOpen())
            return false;
        if (readBack != target) {
            StopPollTimer();
            char text[512];
            std::snprintf(text, sizeof text,
                          "Error: Failed to write target position.\nProgram halted\nAxis(%u)",
                          static_cast<unsigned>(a));
            Box(text, "Error: ConfirmTargetPosition", BoxButtons::Ok, BoxIcon::Warning);
            // Halted means halted: the axis does not set off to a target it
            // may not hold.
            return false;
        }
    }
    if (!IsOpen())
        return false;
    const uint8_t go[] = {static_cast<uint8_t>(a), MOT_GO, LL_END};
    Write(go, sizeof go);
    return true;
}
