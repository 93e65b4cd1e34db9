// The library's error codes and their texts.
#pragma once

struct ErrorTableEntry {
    int code;
    const char *text;
};

// Searched from the first row; the row with code 0 ends the table and gives
// the text of every code that is not in it.
extern const ErrorTableEntry ErrorTable[];

// The text of `code`, or that of the end row.
const char *ErrorText(int code);
