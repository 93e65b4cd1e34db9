#include "ui/lock_keys.h"

#include "ui/test_hooks.h"

#include <QGuiApplication>

// After Qt's headers: Xlib's macros (None, KeyPress, Bool...) would clash with them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace ui {
namespace {

const char *indicatorName(LockKey key) {
    switch (key) {
    case LockKey::Caps:
        return "Caps Lock";
    case LockKey::Num:
        return "Num Lock";
    case LockKey::Scroll:
        return "Scroll Lock";
    }
    return "";
}

std::optional<bool> x11LockKeyOn(LockKey key) {
    auto *app = qGuiApp;
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // Asked by name, not by indicator number: the keymap decides which
    // number each lock has.
    Atom name = XInternAtom(display, indicatorName(key), True);
    Bool on = False;
    if (name == None || !XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != False;
}

} // namespace

std::optional<bool> LockKeyOn(LockKey key) {
    if (hooks::lockKeyState)
        return hooks::lockKeyState(key);
    return x11LockKeyOn(key);
}

} // namespace ui
