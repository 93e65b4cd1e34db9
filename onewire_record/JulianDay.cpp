#include "JulianDay.h"

int32_t DayNumberOfDate(const CivilDate &date) {
    if (date.year <= 1800 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return 0;
    // 64 bits, so that no year a time value can hold overflows; every
    // division truncates toward zero, as the formula wants.
    const int64_t y = date.year, m = date.month, d = date.day;
    const int64_t q = (m - 14) / 12;
    const int64_t n =
        1461 * (y + 4800 + q) / 4 + 367 * (m - 2 - 12 * q) / 12 - 3 * ((y + 4900 + q) / 100) / 4 + d - 32075;
    return static_cast<int32_t>(n);
}

std::optional<CivilDate> DateOfDayNumber(int32_t dayNumber) {
    // Outside this range there is no date in 1801..2099 to give, and far
    // outside it the formula's products would overflow.
    if (dayNumber < FIRST_DAY_NUMBER || dayNumber > LAST_DAY_NUMBER)
        return std::nullopt;
    int32_t l = dayNumber + 68569;
    const int32_t k = 4 * l / 146097;
    l = l - (146097 * k + 3) / 4;
    const int32_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int32_t j = 80 * l / 2447;
    const int32_t day = l - 2447 * j / 80;
    const int32_t m = j / 11;
    const int32_t month = j + 2 - 12 * m;
    const int32_t year = 100 * (k - 49) + i + m;
    if (year <= 1800 || year >= 2100 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return CivilDate{year, month, day};
}
