// Where the test driver takes over what would wait for a person: message
// boxes, file dialogs, modal dialogs and pop-up menus. Unset hooks mean the
// real thing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

class Dialog;
class FileDialog;
class Menu;
class Window;
enum class LockKey;

namespace hooks {

struct MessageBoxRequest {
    Window *owner;
    std::string text;
    std::string caption; // already the application's name when none was given
    std::uint32_t type;
};

// Returns the button pressed.
extern std::function<int(const MessageBoxRequest &)> messageBox;
// Returns what the user typed and accepted, or nothing for Cancel.
extern std::function<std::optional<std::string>(const FileDialog &)> fileDialog;
// Runs once a modal dialog's loop is about to start.
extern std::function<void(Dialog &)> modalStarted;
// Returns the command picked, 0 when dismissed.
extern std::function<int(const Menu &, Window *owner)> popupMenu;
// When set, the font family dialogs use in place of their own choice, so a
// test can lay a dialog out in each installed font.
extern std::string dialogFontFamily;
// Whether a lock key is on (no value: the display does not tell), in place
// of asking the display.
extern std::function<std::optional<bool>(LockKey)> lockKeyState;
// Runs after a wait of the program has let its windows paint: a watchdog of
// a test counts that as the event loop running.
extern std::function<void()> windowsPainted;

} // namespace hooks
} // namespace ui
