// The box text of a link that did not open, as the library's setup dialog and
// the macro IDE's give it.
#pragma once

#include <string>

// The link named by its type (1 serial port, 2 USB, 3 TCP/IP), then the
// system's reason for `error` when it is not 0.
std::string OpenFailureText(int type, int error);
