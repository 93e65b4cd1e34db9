#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace ui {

void centreOnOwner(QWidget &window, QWidget *owner) {
    bool onOwner = owner && owner->isVisible() && !owner->isMinimized();
    QScreen *screen = onOwner ? owner->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    QRect place(QPoint(0, 0), window.frameGeometry().size());
    place.moveCenter(onOwner ? owner->frameGeometry().center() : area.center());
    // Whole on the screen where it fits: an owner near an edge does not
    // push its box's title bar out of reach.
    place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - place.width())));
    place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - place.height())));
    window.move(place.topLeft());
}

} // namespace ui
