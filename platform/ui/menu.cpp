/*
 * Builds menus as trees of entries (items, separators and popups), turns them into Qt menus, and
 * runs context menus. buildMenu and addMenuItem create one QAction per item, record it by command
 * id and report picks through a callback. trackMenu shows a menu modally and returns the picked
 * id, or 0. TrackPopupMenu then sends that id to the owner as WM_COMMAND.
 */
#include "ui/menu.h"

#include "ui/menu_builder.h"
#include "ui/test_hooks.h"
#include "ui/text_codec.h"
#include "ui/window.h"

#include <QCursor>

namespace ui {

// Returns the new submenu for filling. It is held by shared_ptr, so the reference stays valid as
// more entries are added to this menu.
Menu &Menu::popup(const std::string &text) {
    Entry e;
    e.kind = Entry::Kind::Popup;
    e.text = text;
    e.sub = std::make_shared<Menu>();
    entries_.push_back(e);
    return *entries_.back().sub;
}

Menu &Menu::item(int id, const std::string &text, bool checked, bool enabled) {
    Entry e;
    e.id = id;
    e.text = text;
    e.checked = checked;
    e.enabled = enabled;
    entries_.push_back(e);
    return *this;
}

Menu &Menu::separator() {
    Entry e;
    e.kind = Entry::Kind::Separator;
    entries_.push_back(e);
    return *this;
}

// The index counts popups only: for item, popup A, separator, popup B, index 1 gives B.
const Menu *Menu::subMenu(int index) const {
    int n = 0;
    for (const auto &e : entries_)
        if (e.kind == Entry::Kind::Popup && n++ == index)
            return e.sub.get();
    return nullptr;
}

void buildMenu(QMenu *target, const Menu &menu, std::map<int, QAction *> &actions,
               const std::function<void(int)> &picked) {
    for (const auto &e : menu.entries()) {
        switch (e.kind) {
        case Menu::Entry::Kind::Separator:
            target->addSeparator();
            break;
        case Menu::Entry::Kind::Popup:
            buildMenu(target->addMenu(fromBytes(e.text)), *e.sub, actions, picked);
            break;
        case Menu::Entry::Kind::Item:
            addMenuItem(target, e, actions, picked);
            break;
        }
    }
}

// An item is checkable only when it starts checked. The action carries its id, and a later item
// with the same id replaces the earlier one in `actions`.
QAction *addMenuItem(QWidget *target, const Menu::Entry &e, std::map<int, QAction *> &actions,
                     const std::function<void(int)> &picked) {
    auto *a = new QAction(fromBytes(e.text), target);
    target->addAction(a);
    a->setCheckable(e.checked);
    a->setChecked(e.checked);
    a->setEnabled(e.enabled);
    int id = e.id;
    a->setData(id);
    QObject::connect(a, &QAction::triggered, a, [a, picked, id] {
        // Check marks are the program's to set: undo Qt's own toggle.
        if (a->isCheckable())
            a->setChecked(!a->isChecked());
        picked(id);
    });
    actions[id] = a;
    return a;
}

int trackMenu(const Menu &menu, Window *owner, Point screen) {
    if (hooks::popupMenu)
        return hooks::popupMenu(menu, owner);
    QMenu qmenu;
    std::map<int, QAction *> actions;
    // Stays 0 when the menu is dismissed, which is also what an item with id 0 gives.
    int chosen = 0;
    buildMenu(&qmenu, menu, actions, [&chosen](int id) { chosen = id; });
    qmenu.exec(QPoint(screen.x, screen.y));
    return chosen;
}

int Menu::TrackPopupMenu(Window *owner, Point screen) const {
    // The handle is taken before the menu runs, so IsWindow can tell afterwards whether the owner
    // was destroyed meanwhile.
    Handle handle = owner ? owner->GetSafeHwnd() : kNoWindow;
    int id = trackMenu(*this, owner, screen);
    // The command runs after the menu has closed, and only while its owner lives.
    if (id != 0 && IsWindow(handle))
        owner->SendMessage(WM_COMMAND, WParam(id), 0);
    return id;
}

Point GetCursorPos() {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

} // namespace ui
