/*
 * Maps the controller's negative error numbers to their texts by a linear scan of a fixed table
 * whose last entry, code 0, serves as the fallback. ControllerErrorMessage then joins the command
 * name, the number and that text into the refusal box's text.
 */
#include "ControllerErrorTable.h"

const ControllerError ControllerErrorTable[34] = {
    {-1, "Unknown Command"},
    {-2, "Illegal point type, axis or module"},
    {-3, "Not enough parameters"},
    {-4, "Parameter out of range"},
    {-5, "Syntax error"},
    {-10, "Module Busy or Failed"},
    {-21, "Process aborted by HALT"},
    {-70, "Token Syntax error"},
    {-71, "Unbalanced parentheses or quotes"},
    {-72, "No expression present"},
    {-73, "Equals sign expected"},
    {-74, "Not a variable"},
    {-75, "Label table full"},
    {-76, "Duplicate label"},
    {-77, "Undefined label"},
    {-78, "THEN expected"},
    {-79, "TO expected"},
    {-80, "Too many nested FOR loops"},
    {-81, "NEXT without FOR"},
    {-82, "Too many nested GOSUBs"},
    {-83, "RETURN without GOSUB"},
    {-84, "Nested command currently not allowed"},
    {-85, "Recursive command"},
    {-88, "Phrase Buffer Full"},
    {-99, "Syntax Error"},
    {-100, "Unavailable Resources"},
    {-101, "Command Not Implemented Yet"},
    {-103, "Command Not Allowed in Non Macro Mode"},
    {-104, "Exceeded Macro Memory"},
    {-105, "Command Not Allowed in Macro Mode"},
    {-109, "Illegal Macro Name"},
    {-110, "Unknow Macro Name"},
    {-111, "Variable w/o assignment"},
    {0, "Unknow Error Code"},
};

// Example: -77 stops the scan at "Undefined label"; -6 matches no entry and falls through to the
// last one.
const char *ControllerErrorText(int code) {
    // The search ends at the fallback entry, so code 0 finds the fallback too.
    for (const ControllerError &e : ControllerErrorTable)
        if (e.code == code)
            return e.text;
    // Index 33 is the table's final entry, so this returns the same text that a code of 0 finds
    // inside the loop.
    return ControllerErrorTable[33].text;
}

std::string ControllerErrorMessage(int code, const std::string &command) {
    // Example: (-4, "NLOAD") gives "NLOAD Error Found: -4 \nParameter out of range".
    return command + " Error Found: " + std::to_string(code) + " \n" + ControllerErrorText(code);
}
