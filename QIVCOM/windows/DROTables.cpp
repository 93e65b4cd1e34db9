/*
 * Defines the read-out's fixed tables and the lookup by module. Each axis row ties a controller
 * module to its position, lamp and button controls and to its setup title. Each error row ties one
 * bit of the error data word to its check box and caption, in bit order from 0 to 31.
 */
#include "DROTables.h"

// The ids in each row must match the controls that the read-out's constructor adds and wires.
const DroAxis DroAxes[DRO_AXIS_COUNT] = {
    {"X", 1, 2018, 2019, 2020, 2021, 2030, "X Axis Setup"},
    {"Y", 2, 2022, 2023, 2024, 2025, 2031, "Y Axis Setup"},
    {"Z", 6, 2026, 2027, 2028, 2029, 2032, "Z Axis Setup"},
};

// Searches the three rows in order and returns the first match, or null if none matches.
const DroAxis *FindDroAxis(uint32_t module) {
    for (const DroAxis &axis : DroAxes)
        if (axis.module == module)
            return &axis;
    return nullptr;
}

// Box ids mostly rise from 2034, but bit 2 uses 2065, so a box id cannot be computed from its bit
// number.
const ErrorBitBox ErrorBitBoxes[ERROR_BIT_COUNT] = {
    {0, 2034, "Set on invalid communication parameter."},
    {1, 2035, "Set on CAN communication error"},
    {2, 2065, "Set on CAN In Buffer Full"},
    {3, 2036, "Set on CAN Out Buffer Full"},
    {4, 2037, "Set on CAN Out Time Out"},
    {5, 2038, "Set on invalid, range, bad syntax, not supported Cmd"},
    {6, 2039, "Reserved"},
    {7, 2040, "Reserved"},
    {8, 2041, "Set on one wire read error"},
    {9, 2042, "Set on one wire write error"},
    {10, 2043, "Set on Flash error, read, write or erase"},
    {11, 2044, "Set on corrupted memory"},
    {12, 2045, "Set on unavailable resource"},
    {13, 2046, "Set on peripheral hardware error"},
    {14, 2047, "Reserved"},
    {15, 2048, "Reserved"},
    {16, 2049, "Set when second move while already moving"},
    {17, 2050, "Set on boot up if encoder loop is Unstable"},
    {18, 2051, "Set on motor stall/crash."},
    {19, 2052, "Set on motor over current"},
    {20, 2053, "Set on motor over temperature"},
    {21, 2054, "Reserved"},
    {22, 2055, "Reserved"},
    {23, 2056, "Reserved"},
    {24, 2057, "Reserved"},
    {25, 2058, "Reserved"},
    {26, 2059, "Reversed"},
    {27, 2060, "Reversed"},
    {28, 2061, "Reversed"},
    {29, 2062, "Reversed"},
    {30, 2063, "Reversed"},
    {31, 2064, "Reversed"},
};
