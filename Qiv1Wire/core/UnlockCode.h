// The code that unlocks the protected fields of the record: a number within
// an interval kept as a setting (string values UnlockLow and UnlockHigh
// under "SOFTWARE\Vesk\Qiv1Wire"; the factory interval when they are
// absent). The interval is never shown or logged.
#pragma once

#include <string>

struct UnlockInterval {
    double low;
    double high;
};

inline constexpr UnlockInterval FACTORY_UNLOCK_INTERVAL{352.408, 352.4081};

// The stored interval; each bound that is missing or not a number keeps its
// factory value.
UnlockInterval LoadUnlockInterval();
// Whether `typed` unlocks: read as a single-precision number (as "%f" reads
// it, so trailing text is ignored), compared in double precision with the
// closed interval. Text that does not start with a number is refused.
bool UnlockCodeAccepted(const std::string &typed, const UnlockInterval &interval);
