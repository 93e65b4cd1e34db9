// The motor command bytes of the binary form and the conversions between the
// controller's raw speed and acceleration units and pulses per second.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr uint8_t MOT_READ_STATUS = '~';
inline constexpr uint8_t MOT_READ_MOTOR_STATUS = 0x88;
inline constexpr uint8_t MOT_READ_POSITION = 'a';
inline constexpr uint8_t MOT_WRITE_POSITION = 'A';
inline constexpr uint8_t MOT_READ_TARGET = 't';
inline constexpr uint8_t MOT_WRITE_TARGET = 'T';
inline constexpr uint8_t MOT_READ_SPEED = 's';
inline constexpr uint8_t MOT_WRITE_SPEED = 'S';
inline constexpr uint8_t MOT_READ_ACCEL = 'q';
inline constexpr uint8_t MOT_WRITE_ACCEL = 'Q';
inline constexpr uint8_t MOT_GO = 'G';
inline constexpr uint8_t MOT_STOP = 'B';

inline constexpr int32_t SPEED_CLOCK = 5529600;
inline constexpr double ACCEL_FACTOR = 1.428e6;

// Positions travel as 24-bit values in the binary form.
inline constexpr int32_t POSITION_24_MIN = -0x800000;
inline constexpr int32_t POSITION_24_MAX = 0x7FFFFF;

// Pulses per second from the 16-bit raw speed value.
inline int32_t SpeedFromRaw(uint16_t raw) {
    return SPEED_CLOCK / (65536 - int32_t{raw});
}

// The raw value for a speed, or nothing when the 16-bit value cannot
// express it (zero, negative, too slow or faster than the clock).
inline std::optional<uint16_t> RawFromSpeed(int32_t speed) {
    if (speed <= 0)
        return std::nullopt;
    int32_t raw = 65536 - SPEED_CLOCK / speed;
    if (raw < 0 || raw > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(raw);
}

// Converts between the controller's acceleration unit and pulses/s^2 (the
// same division both ways), truncated toward zero; nothing when either side
// would be zero.
inline std::optional<int32_t> ConvertAccel(int32_t value) {
    if (value == 0)
        return std::nullopt;
    auto converted = static_cast<int32_t>(ACCEL_FACTOR / value);
    if (converted == 0)
        return std::nullopt;
    return converted;
}
