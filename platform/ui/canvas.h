// What an owner-drawn control paints with (Control::OnPaint).
#pragma once

#include "ui/resources.h"
#include "ui/types.h"

#include <optional>
#include <string>

class QPainter;

namespace ui {

class Canvas {
public:
    Canvas(QPainter &painter, Rect client) : painter_(painter), client_(client) {}

    Rect clientRect() const { return client_; }
    void fillRect(const Rect &rect, Color color);
    // Copies `source` of `image` to `at`; pixels of `transparent` colour
    // (0x00BBGGRR) are left out, so the background shows through them.
    void drawImage(const Image &image, const Rect &source, Point at, std::optional<Color> transparent = {});
    void drawText(const Rect &rect, const std::string &text, Color color);

private:
    QPainter &painter_;
    Rect client_;
};

} // namespace ui
