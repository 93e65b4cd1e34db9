/*
 * Paints for Canvas on the QPainter it wraps, converting the program's rectangles, colours and
 * byte text into Qt's forms.
 */
#include "ui/canvas.h"

#include "ui/qt_convert.h"
#include "ui/text_codec.h"

#include <QPainter>

namespace ui {

void Canvas::fillRect(const Rect &rect, Color color) {
    painter_.fillRect(toQRect(rect), toQColor(color));
}

void Canvas::drawImage(const Image &image, const Rect &source, Point at, std::optional<Color> transparent) {
    // The part starts fully transparent, so pixels outside the image and keyed pixels let the
    // background show.
    QImage part(source.width(), source.height(), QImage::Format_ARGB32);
    part.fill(Qt::transparent);
    // The key is the colour as an opaque ARGB pixel: red 0x11, green 0x22, blue 0x33 gives
    // 0xFF112233.
    std::uint32_t key =
        transparent ? (0xFF000000u | std::uint32_t(redOf(*transparent)) << 16 |
                       std::uint32_t(greenOf(*transparent)) << 8 | std::uint32_t(blueOf(*transparent)))
                    : 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            int sx = source.left + x, sy = source.top + y;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height)
                continue;
            std::uint32_t pixel = image.at(sx, sy);
            // Alpha is forced to FF before comparing, so a pixel matches on its colour alone.
            if (!(transparent && (pixel | 0xFF000000u) == key))
                part.setPixel(x, y, pixel);
        }
    painter_.drawImage(QPoint(at.x, at.y), part);
}

void Canvas::drawText(const Rect &rect, const std::string &text, Color color) {
    painter_.setPen(toQColor(color));
    painter_.drawText(toQRect(rect), Qt::AlignLeft | Qt::AlignVCenter, fromBytes(text));
}

} // namespace ui
