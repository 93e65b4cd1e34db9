// The translation between a port's Settings and a terminal's attributes.
#pragma once

#include "serial/port.h"

#include <termios.h>

namespace serial {

// Puts `t` into raw mode with `settings`: no echo, no line editing, reads
// that return at once (VMIN and VTIME 0), the given rate, parity, stop bits,
// data bits and handshakes. Parity and stop bits given as Keep stay as `t`
// had them. Returns 0, or EINVAL (and leaves `t` untouched) for a rate not
// in the table or data bits outside 5..8.
int applySettings(termios &t, const Settings &settings);
// The settings that `t` holds; the modem lines are not in it and stay off.
Settings settingsOf(const termios &t);

} // namespace serial
