// The program's one command-line switch, which opens the library's
// transaction window before anything else.
#pragma once

#include <string>

// True when the arguments hold a '/' followed by 'v' or 'V'. The character
// after a '/' is not itself looked at as a '/'.
bool HasTransactionSwitch(const std::string &arguments);
