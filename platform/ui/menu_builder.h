// Turning menu descriptions into Qt menus, and tracking pop-up menus.
#pragma once

#include "ui/menu.h"

#include <QAction>
#include <QMenu>
#include <functional>
#include <map>

namespace ui {

// Fills `target` with the entries of `menu`; each item's action is recorded
// in `actions` by id and triggers `picked` with the id.
void buildMenu(QMenu *target, const Menu &menu, std::map<int, QAction *> &actions,
               const std::function<void(int)> &picked);
// Adds the item `e` to a menu or a menu bar, recorded and connected as
// buildMenu does.
QAction *addMenuItem(QWidget *target, const Menu::Entry &e, std::map<int, QAction *> &actions,
                     const std::function<void(int)> &picked);
// Shows `menu` at `screen` until the user picks or dismisses it (through the
// test hook when one is set); returns the id, 0 when dismissed.
int trackMenu(const Menu &menu, Window *owner, Point screen);

} // namespace ui
