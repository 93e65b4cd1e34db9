// For the layer's own blocking I/O (serial and TCP functions): the two hooks
// that keep them under the timer rule of panel.h.
#pragma once

#include "panel/core.h"

#include <functional>

namespace panel {

// Runs `callback` from the panel event loop under the rules of timer ticks:
// not now, not inside a popup, Delay or blocking wait, but the next time
// RunUserInterface, ProcessSystemEvents or GetUserEvent runs what is waiting.
// Callbacks run in the order they were given.
void deliverFromLoop(std::function<void()> callback);

// Held by a blocking serial or TCP wait for as long as it blocks: timer ticks
// and callbacks given to deliverFromLoop wait until it ends.
using BlockingWait = HoldTicks;

} // namespace panel
