// The LED bitmap, drawn here rather than loaded: 48 x 128 pixels, three
// columns (lit, dark, grey) and eight rows of 16 x 16 cells (red, green,
// yellow, blue, then the same four as squares), magenta around each lamp.
#include "Led.h"

#include "ui/resources.h"

#include <cstdint>

namespace {

constexpr uint32_t MAGENTA = 0xFFFF00FF;
constexpr uint32_t GREY = 0xFFC0C0C0;
constexpr uint32_t GREY_RIM = 0xFF808080;

struct Lamp {
    uint32_t lit, dark, rim;
};
// In row order: red, green, yellow, blue (0xAARRGGBB).
constexpr Lamp Lamps[4] = {
    {0xFFFF0000, 0xFF800000, 0xFF400000},
    {0xFF00FF00, 0xFF008000, 0xFF004000},
    {0xFFFFFF00, 0xFF808000, 0xFF404000},
    {0xFF0000FF, 0xFF000080, 0xFF000040},
};

// Where a pixel of a cell falls: 0 outside the lamp, 1 on its rim, 2 inside.
int Zone(int x, int y, bool square) {
    if (square) {
        if (x < 2 || x > 13 || y < 2 || y > 13)
            return 0;
        return x == 2 || x == 13 || y == 2 || y == 13 ? 1 : 2;
    }
    int dx = 2 * x - 15, dy = 2 * y - 15; // twice the distance from the centre 7.5, 7.5
    int d2 = dx * dx + dy * dy;
    return d2 > 13 * 13 ? 0 : d2 > 11 * 11 ? 1 : 2;
}

ui::Image Draw() {
    ui::Image image;
    image.width = 3 * LED_CELL;
    image.height = 8 * LED_CELL;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), MAGENTA);
    for (int row = 0; row < 8; ++row) {
        const Lamp &lamp = Lamps[row % 4];
        for (int column = 0; column < 3; ++column) {
            uint32_t fill = column == 0 ? lamp.lit : column == 1 ? lamp.dark : GREY;
            uint32_t rim = column == 2 ? GREY_RIM : lamp.rim;
            for (int y = 0; y < LED_CELL; ++y)
                for (int x = 0; x < LED_CELL; ++x) {
                    int zone = Zone(x, y, row >= 4);
                    if (zone == 0)
                        continue;
                    size_t at =
                        static_cast<size_t>((row * LED_CELL + y) * image.width + column * LED_CELL + x);
                    image.pixels[at] = zone == 1 ? rim : fill;
                }
        }
    }
    return image;
}

} // namespace

const ui::Image &LedBitmap() {
    if (const ui::Image *image = ui::findBitmap(LED_BITMAP))
        return *image;
    ui::registerBitmap(LED_BITMAP, Draw());
    return *ui::findBitmap(LED_BITMAP);
}
