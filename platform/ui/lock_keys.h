// The keyboard's lock keys, as a frame's key indicator panes show them.
#pragma once

#include <optional>

namespace ui {

enum class LockKey { Caps, Num, Scroll };

// Whether `key`'s lock is on, as the display tells it: on an X11 display
// through its keyboard extension's named indicators. No value where the
// display cannot be asked (the offscreen platform, Wayland, an X server
// without that extension or indicator).
std::optional<bool> LockKeyOn(LockKey key);

} // namespace ui
