// The read-out's fixed tables: the three axes with their modules and
// controls, and the error bits of a module's error report with the check
// boxes that show them.
#pragma once

#include <cstdint>

struct DroAxis {
    const char *name;
    uint32_t module;
    int positionId;
    int cwLedId;
    int ccwLedId;
    int errorLedId;
    int buttonId;
    const char *setupTitle;
};
inline constexpr int DRO_AXIS_COUNT = 3;
extern const DroAxis DroAxes[DRO_AXIS_COUNT];
// The axis shown for a module, null for modules the read-out does not show.
const DroAxis *FindDroAxis(uint32_t module);

struct ErrorBitBox {
    int bit;
    int boxId;
    const char *caption;
};
inline constexpr int ERROR_BIT_COUNT = 32;
extern const ErrorBitBox ErrorBitBoxes[ERROR_BIT_COUNT];
