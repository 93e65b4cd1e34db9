/*
 * Maps the words of '*' run-list lines to their keyword codes by a linear search of a fixed table.
 */
#include "OpsDeckMacro.h"

#include <cctype>
#include <cstring>

// The entry with the empty name ends the search in look_up.
const KeywordEntry table[] = {
    {"print", KW_PRINT}, {"input", KW_INPUT}, {"if", KW_IF},       {"then", KW_THEN},   {"goto", KW_GOTO},
    {"for", KW_FOR},     {"next", KW_NEXT},   {"to", KW_TO},       {"chain", KW_CHAIN}, {"return", KW_RETURN},
    {"label", KW_LABEL}, {"rem", KW_REM},     {"beep", KW_BEEP},   {"sleep", KW_SLEEP}, {"time", KW_TIME},
    {"com", KW_COM},     {"end", KW_END},     {"close", KW_CLOSE}, {"init", KW_INIT},   {"", 0},
};

int look_up(char *word) {
    if (!word)
        return 0;
    // The caller's buffer is changed: "GoTo" becomes "goto" and then matches KW_GOTO, 5.
    for (char *c = word; *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    for (const KeywordEntry *e = table; e->name[0]; ++e)
        if (std::strcmp(e->name, word) == 0)
            return e->code;
    return 0;
}
