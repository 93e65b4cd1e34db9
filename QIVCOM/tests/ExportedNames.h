// The library's table of exported symbols, read with nm, and the check that
// an export stands in it under both its plain and its type-qualified name.
#pragma once

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qivtest {

// Exported name -> nm's symbol type.
inline std::map<std::string, std::string> ExportedNames(const char *library) {
    std::map<std::string, std::string> names;
    FILE *nm = popen((std::string("nm -D --defined-only ") + library).c_str(), "r");
    if (!nm)
        return names;
    char line[512];
    while (fgets(line, sizeof line, nm)) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        names[name] = type;
    }
    pclose(nm);
    return names;
}

inline void ExpectBothNames(const std::map<std::string, std::string> &names,
                            const std::vector<const char *> &exports) {
    for (const char *name : exports) {
        EXPECT_TRUE(names.count(name)) << name;
        std::string qualified = "_Z" + std::to_string(strlen(name)) + name;
        auto it = names.lower_bound(qualified);
        EXPECT_TRUE(it != names.end() && it->first.rfind(qualified, 0) == 0) << qualified;
    }
}

} // namespace qivtest
