// The keyword table of '*' run-list lines.
#pragma once

// Keyword codes; 0 is no keyword.
enum ScriptKeyword {
    KW_PRINT = 1,
    KW_INPUT = 2,
    KW_IF = 3,
    KW_THEN = 4,
    KW_GOTO = 5,
    KW_FOR = 6,
    KW_NEXT = 7,
    KW_TO = 8,
    KW_CHAIN = 9,
    KW_RETURN = 10,
    KW_LABEL = 11,
    KW_REM = 12,
    KW_BEEP = 13,
    KW_SLEEP = 14,
    KW_TIME = 15,
    KW_END = 16,
    KW_COM = 17,
    KW_INIT = 18,
    KW_CLOSE = 19,
};

struct KeywordEntry {
    char name[20];
    unsigned char code;
};

// The table in its own order (com before end, close before init), ended by
// an entry with an empty name; the order is the one the table was written
// in, not by code.
extern const KeywordEntry table[];

// Lower-cases `word` in place and returns the code of the first entry whose
// name equals it whole, 0 when there is none.
int look_up(char *word);
