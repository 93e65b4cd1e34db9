// The thread timer: a timer without a window, for a library that polls in
// the background of whatever program loaded it. Like the system's, it fires
// only while the thread that set it dispatches messages (its own loop, a
// modal dialog, a message box), never in the middle of straight-line code.
#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// Starts a timer on the calling thread and returns the id it chose (never 0).
// A period of 0 gets the shortest period (1 ms).
std::uintptr_t SetThreadTimer(std::uint32_t periodMs, std::function<void()> callback);
bool KillThreadTimer(std::uintptr_t id);

} // namespace ui
