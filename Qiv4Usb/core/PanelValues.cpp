#include "PanelValues.h"

#include "QIVCOM/core/MotionUnits.h"

#include <cstdlib>

int64_t FieldValue(const std::string &text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

uint32_t PollPeriod(int64_t rate) {
    constexpr int64_t fastest = 10, slowest = 60000;
    return static_cast<uint32_t>(rate < fastest || rate > slowest ? fastest : rate);
}

bool FitsPosition(int64_t position) {
    return position >= POSITION_24_MIN && position <= POSITION_24_MAX;
}
