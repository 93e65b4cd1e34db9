/*
 * Keeps the programs' resources in tables keyed by numeric id and converts the layer's fonts and
 * images to Qt. Registration fills process-wide maps, and a later registration replaces an earlier
 * one under the same id. Lookups answer an empty string or null for unknown ids. toQFont maps face
 * names, cell or character heights and weights onto a QFont. toQImage and toQIcon turn ARGB pixel
 * arrays into Qt images and icons.
 */
#include "ui/resources.h"

#include "ui/qt_convert.h"
#include "ui/text_codec.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cctype>
#include <map>

namespace ui {
namespace {

// Function-local statics are built on first use, so registration from another static initialiser
// still finds the table ready.
std::map<int, std::string> &strings() {
    static std::map<int, std::string> table;
    return table;
}
std::map<int, Image> &icons() {
    static std::map<int, Image> table;
    return table;
}
std::map<int, Image> &bitmaps() {
    static std::map<int, Image> table;
    return table;
}

// Takes the face by value so that it lowercases a copy. Only whole names match: "Courier New" is
// fixed, but "Courier New Bold" is not.
bool isFixedFace(std::string face) {
    std::transform(face.begin(), face.end(), face.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char *fixed : {"courier", "courier new", "fixedsys", "terminal", "lucida console", "consolas"})
        if (face == fixed)
            return true;
    return false;
}

} // namespace

// For example, rows {"ab", "a"} give a 2x2 image whose bottom-right pixel stays 0, that is,
// transparent. When a character appears twice in the palette, the later entry wins.
Image Image::fromArt(const std::vector<std::string> &rows,
                     std::initializer_list<std::pair<char, std::uint32_t>> palette) {
    Image image;
    image.height = int(rows.size());
    for (const auto &row : rows)
        image.width = std::max(image.width, int(row.size()));
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < int(rows[std::size_t(y)].size()); ++x)
            for (const auto &[ch, argb] : palette)
                if (rows[std::size_t(y)][std::size_t(x)] == ch)
                    image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = argb;
    return image;
}

void registerStrings(std::initializer_list<std::pair<int, const char *>> table) {
    for (const auto &[id, text] : table)
        strings()[id] = text;
}

std::string LoadString(int id) {
    auto it = strings().find(id);
    return it == strings().end() ? std::string() : it->second;
}

void registerIcon(int id, Image image) {
    icons()[id] = std::move(image);
}
void registerBitmap(int id, Image image) {
    bitmaps()[id] = std::move(image);
}

// The pointer points into the table and reflects a later registerIcon under the same id, because
// assignment through operator[] reuses the map's node.
const Image *findIcon(int id) {
    auto it = icons().find(id);
    return it == icons().end() ? nullptr : &it->second;
}

const Image *findBitmap(int id) {
    auto it = bitmaps().find(id);
    return it == bitmaps().end() ? nullptr : &it->second;
}

QFont toQFont(const Font &font) {
    QFont f;
    if (isFixedFace(font.face)) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    } else if (!font.face.empty()) {
        f.setFamily(fromBytes(font.face));
    }
    // For example, a height of 16 gives 12 pixels, a height of 1 gives 0, which is raised to 1,
    // and a height of -16 gives 16 pixels.
    if (font.height != 0) {
        // A positive height asks for the cell, a negative one for the
        // character; the character is about four fifths of the cell.
        int pixels = font.height < 0 ? -font.height : std::max(1, font.height * 4 / 5);
        // The fixed raster face has no cell below 13 pixels: smaller requests get that.
        if (isFixedFace(font.face))
            pixels = std::max(pixels, 10);
        f.setPixelSize(pixels);
    }
    // A weight of 0 means normal, and values are clamped, so 1000 becomes 900.
    f.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    f.setItalic(font.italic);
    return f;
}

QImage toQImage(const Image &image) {
    // Format_ARGB32 stores 0xAARRGGBB, the same layout as Image, so pixel values copy unchanged.
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.setPixel(x, y, image.at(x, y));
    return out;
}

QIcon toQIcon(int iconId) {
    if (const Image *image = findIcon(iconId))
        return QIcon(QPixmap::fromImage(toQImage(*image)));
    // Without a registered image: a plain square, so that windows still show one.
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(0, 0, 128));
    QPainter p(&pixmap);
    p.fillRect(3, 3, 10, 10, QColor(255, 255, 255));
    return QIcon(pixmap);
}

} // namespace ui
