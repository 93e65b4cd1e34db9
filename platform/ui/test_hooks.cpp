/*
 * Defines every hook empty, so each stays unset, meaning the real behaviour, until a test driver
 * assigns it.
 */
#include "ui/test_hooks.h"

namespace ui::hooks {

std::function<int(const MessageBoxRequest &)> messageBox;
std::function<std::optional<std::string>(const FileDialog &)> fileDialog;
std::function<void(Dialog &)> modalStarted;
std::function<int(const Menu &, Window *owner)> popupMenu;
std::string dialogFontFamily;
std::function<std::optional<bool>(LockKey)> lockKeyState;
std::function<void()> windowsPainted;

} // namespace ui::hooks
