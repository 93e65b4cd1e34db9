/*
 * Maps the library's negative error codes to their texts by a linear search of a table closed by a
 * code-0 row.
 */
#include "ErrorTable.h"

const ErrorTableEntry ErrorTable[] = {
    {-1, "Unknown Command"},
    {-2, "Illegal point type, axis or module"},
    {-3, "Not enough parameters"},
    {-4, "Parameter out of range"},
    {-5, "Syntax error"},
    {-6, "Unavailable resources"},
    {-7, "Format error"},
    {-8, "Timeout error"},
    {-9, "No data available"},
    {-10, "Communication port not opened"},
    {-11, "Write command failed"},
    {-12, "Read command failed"},
    {-17, "RxBuffer format error"},
    {-18, "RxBuffer Pointer out of range"},
    {-19, "Function not supported on this interface"},
    {-20, "Response index invalid"},
    {-21, "Function not supported on non wrapper mode"},
    {-22, "Remove message mode not allowed"},
    {-23, "Dialog Window all ready openned."},
    {0, "Error number undefined"},
};

const char *ErrorText(int code) {
    const ErrorTableEntry *row = ErrorTable;
    // Stops at a match or the end row: ErrorText(-13) has no row and gets "Error number
    // undefined", as ErrorText(0) does.
    while (row->code != 0 && row->code != code)
        ++row;
    return row->text;
}
