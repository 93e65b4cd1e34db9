// The record's dates are Julian Day Numbers (Fliegel and Van Flandern's
// integer formulas), good for the years 1801 to 2099.
#pragma once

#include <cstdint>
#include <optional>

struct CivilDate {
    int year;
    int month; // 1..12
    int day;   // 1..31
    bool operator==(const CivilDate &) const = default;
};

// 1801-01-01 and 2099-12-31: the day numbers that have a date.
inline constexpr int32_t FIRST_DAY_NUMBER = 2378862;
inline constexpr int32_t LAST_DAY_NUMBER = 2488069;

// The day number of a date; 0 for a year of 1800 or less, a month outside
// 1..12 or a day outside 1..31. Years from 2100 on still convert (the
// formula is not meant for them: callers warn).
int32_t DayNumberOfDate(const CivilDate &date);
// The date of a day number; none outside FIRST_DAY_NUMBER..LAST_DAY_NUMBER.
std::optional<CivilDate> DateOfDayNumber(int32_t dayNumber);
