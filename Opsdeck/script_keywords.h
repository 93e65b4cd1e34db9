// The keywords of script lines, each with the code of the operation it
// names, in the order they are looked for.
#pragma once

struct ScriptLineKeyword {
    const char *keyword; // null closes the table
    int code;
};
extern const ScriptLineKeyword cmd_list[];

// The index in cmd_list of the first keyword, in table order, that occurs
// anywhere in `line` (so "WHERE X" finds WHERE before HERE); -1 when none
// does.
int parse_script_line(const char *line);
