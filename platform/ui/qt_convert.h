// Between the layer's plain types and Qt's.
#pragma once

#include "ui/resources.h"
#include "ui/types.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRect>

namespace ui {

inline QColor toQColor(Color c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline Color fromQColor(const QColor &c) {
    return rgb(c.red(), c.green(), c.blue());
}
inline QRect toQRect(const Rect &r) {
    return QRect(r.left, r.top, r.width(), r.height());
}
inline Rect fromQRect(const QRect &r) {
    return Rect::fromSize(r.x(), r.y(), r.width(), r.height());
}

QFont toQFont(const Font &font);
QImage toQImage(const Image &image);
// The registered icon, or a plain drawn one when none is registered.
QIcon toQIcon(int iconId);

} // namespace ui
