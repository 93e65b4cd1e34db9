// Menus as the programs describe them: pop-ups of items by command id, with
// separators, check marks and enable state. A Menu is a description; a frame
// builds its menu bar from one, and a pop-up menu is tracked from one.
#pragma once

#include "ui/types.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

class Menu {
public:
    struct Entry {
        enum class Kind { Item, Separator, Popup } kind = Kind::Item;
        int id = 0;
        std::string text; // "&Clear\tCtrl+R": the part after a tab is the key shown
        bool checked = false;
        bool enabled = true;
        std::shared_ptr<Menu> sub; // of a pop-up
    };

    // Adds a pop-up and returns it for filling.
    Menu &popup(const std::string &text);
    Menu &item(int id, const std::string &text, bool checked = false, bool enabled = true);
    Menu &separator();

    const std::vector<Entry> &entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    // The first pop-up (menus loaded for a context menu carry one), or null.
    const Menu *subMenu(int index) const;

    // Shows the menu at `screen` and waits until the user picks an item or
    // dismisses it; then the picked command goes to `owner`'s message map
    // (after the menu has closed). Returns the command id, 0 when dismissed.
    int TrackPopupMenu(Window *owner, Point screen) const;

    // Adds a copy of `entry` (used to merge descriptions).
    void append(const Entry &entry) { entries_.push_back(entry); }

private:
    std::vector<Entry> entries_;
};

// The mouse position in screen coordinates.
Point GetCursorPos();

} // namespace ui
