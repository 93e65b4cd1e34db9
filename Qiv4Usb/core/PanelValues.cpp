/*
 * Turns field text into numbers for the panel, clamps the poll period, tests a module-list line
 * for the motor family and bounds positions to 24 bits.
 */
#include "PanelValues.h"

#include "QIVCOM/core/MotionUnits.h"

#include <algorithm>
#include <cstdlib>

int64_t FieldValue(const std::string &text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

uint32_t PollPeriod(int64_t rate) {
    constexpr int64_t fastest = 10, slowest = 60000;
    return static_cast<uint32_t>(std::clamp(rate, fastest, slowest));
}

bool IsMotorModuleLine(const std::string &line) {
    const size_t blank = line.find(' ');
    // Only four characters are compared, so "VRAK" followed by more letters also matches; blank+1
    // is at most size(), so compare never throws and "3 " gives false.
    return blank != std::string::npos && line.compare(blank + 1, 4, "VRAK") == 0;
}

bool FitsPosition(int64_t position) {
    return position >= POSITION_24_MIN && position <= POSITION_24_MAX;
}
