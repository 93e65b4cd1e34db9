// The controller's own error numbers (those of its ":N" refusal lines) and
// their texts. Not to be confused with the communication library's codes.
#pragma once

#include <string>

struct ControllerError {
    int code;
    const char *text;
};

// 33 numbers and, last, the fallback with code 0.
extern const ControllerError ControllerErrorTable[34];

// The text of `code`; "Unknow Error Code" for any number the table lacks.
const char *ControllerErrorText(int code);

// The text of the refusal box: "%s Error Found: %i \n%s".
std::string ControllerErrorMessage(int code, const std::string &command);
