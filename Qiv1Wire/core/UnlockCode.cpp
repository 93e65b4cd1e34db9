/*
 * Reads the interval of accepted unlock codes from the settings key, one bound at a time, and
 * checks typed codes against it. LoadUnlockInterval gives the interval that UnlockCodeAccepted is
 * compared with.
 */
#include "UnlockCode.h"

#include "registry/registry.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char *SETTINGS_KEY = "SOFTWARE\\Vesk\\Qiv1Wire";

void loadBound(const registry::Key &key, const char *name, double &bound) {
    std::string text;
    // A missing value leaves the bound unchanged, so the factory value stays.
    if (!key.queryString(name, text))
        return;
    char *end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod reads a leading number and ignores the rest. When end is still at the start, no
    // number was read: "abc" keeps the bound, while "10x" gives 10.
    if (end != text.c_str())
        bound = value;
}

} // namespace

UnlockInterval LoadUnlockInterval() {
    UnlockInterval interval = FACTORY_UNLOCK_INTERVAL;
    registry::Key key;
    if (key.openReadOnly(SETTINGS_KEY)) {
        loadBound(key, "UnlockLow", interval.low);
        loadBound(key, "UnlockHigh", interval.high);
    }
    return interval;
}

bool UnlockCodeAccepted(const std::string &typed, const UnlockInterval &interval) {
    // Reading into a float rounds the typed code to single precision before it is widened and
    // compared in double precision.
    float code = 0.0f;
    if (std::sscanf(typed.c_str(), "%f", &code) != 1)
        return false;
    const double value = code;
    return value >= interval.low && value <= interval.high;
}
