/*
 * Maps a script line to the index of the first cmd_list keyword it contains, scanning the table in
 * order up to its null entry. Several keywords share a code, as 130 for four motion words.
 */
#include "script_keywords.h"

#include <cstring>

const ScriptLineKeyword cmd_list[] = {
    {"PUSH", 1},      {"POP", 2},        {"CLR", 3},     {"LABEL", 5},  {"INCR", 10},  {"DECR", 11},
    {"PICKWAF", 130}, {"PLACEWAF", 130}, {"XFER", 130},  {"MOVE", 130}, {"READ", 110}, {"WHERE", 110},
    {"WRITE", 120},   {"HERE", 120},     {"TEACH", 100}, {nullptr, 0},
};

int parse_script_line(const char *line) {
    if (!line)
        return -1;
    for (int i = 0; cmd_list[i].keyword; ++i)
        if (std::strstr(line, cmd_list[i].keyword))
            return i;
    return -1;
}
