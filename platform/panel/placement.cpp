#include "panel/placement.h"

#include "panel/core.h"
#include "panel/panel_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace panel {
namespace {

bool isTopLevel(const Panel &p) {
    return p.widget() && p.widget()->isWindow();
}

// Moves window `w` to the centre of `owner`'s window (null: the screen).
void centreOn(QWidget &w, Panel *owner) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect room = screen->availableGeometry();
    QRect over = owner ? owner->widget()->frameGeometry() : room;
    QSize size = w.frameGeometry().size();
    QPoint at = over.center() - QPoint(size.width() / 2, size.height() / 2);
    // Its title bar stays on the screen.
    at.setX(std::max(room.left(), std::min(at.x(), room.right() - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - size.height())));
    w.move(at);
}

// The placed panel `p` centres on, or null for the screen.
Panel *ownerOf(const Panel &p) {
    Panel *parent = core().find(p.parentHandle());
    if (parent && parent->placed && isTopLevel(*parent))
        return parent;
    Panel *main = mainPanel();
    return main && main != &p && main->placed ? main : nullptr;
}

} // namespace

Panel *mainPanel() {
    for (int h : core().handles()) // in the order they were loaded
        if (Panel *p = core().find(h); p && p->parentHandle() == 0 && isTopLevel(*p))
            return p;
    return nullptr;
}

Panel *popupOwner() {
    Panel *main = mainPanel();
    return main && main->placed ? main : nullptr;
}

void placeOnFirstShow(Panel &panel) {
    QWidget *w = panel.widget();
    if (panel.placed || !w || !w->isWindow())
        return;
    panel.placed = true;
    centreOn(*w, ownerOf(panel));
}

void placeAsPopup(QWidget &window) {
    centreOn(window, popupOwner());
}

} // namespace panel
