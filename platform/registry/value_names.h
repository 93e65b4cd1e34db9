// Value names are found without regard to case, as on the system the
// programs were written for, but keep the spelling they were first written
// with.
#pragma once

#include "registry/registry.h"

#include <algorithm>
#include <map>
#include <string>

namespace registry {

inline bool sameValueName(const std::string &a, const std::string &b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

template <class Values> auto findValue(Values &values, const std::string &name) {
    auto exact = values.find(name);
    if (exact != values.end())
        return exact;
    return std::find_if(values.begin(), values.end(),
                        [&](const auto &entry) { return sameValueName(entry.first, name); });
}

// Stores `value` under the entry that matches `name`, or under `name` when none does.
inline void putValue(std::map<std::string, Value> &values, const std::string &name, const Value &value) {
    auto it = findValue(values, name);
    if (it != values.end())
        it->second = value;
    else
        values.emplace(name, value);
}

} // namespace registry
