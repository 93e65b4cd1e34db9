// Resources by numeric id, as the programs refer to them: strings (menu
// prompts, tool tips, texts), icons and bitmaps. A program registers its
// tables at start-up; images are drawn by us in code.
#pragma once

#include "ui/types.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// A font as the programs ask for it: face, height in pixels (negative means
// the character height, positive the cell height, 0 the default), weight
// (400 normal, 700 bold). "Courier" and other fixed faces map to the
// system's fixed-pitch face.
struct Font {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
};

// An image of width x height pixels, 0xAARRGGBB, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    // Builds an image from rows of characters, each mapped by `palette`
    // (character, 0xAARRGGBB); characters not in the palette are transparent.
    static Image fromArt(const std::vector<std::string> &rows,
                         std::initializer_list<std::pair<char, std::uint32_t>> palette);
};

void registerStrings(std::initializer_list<std::pair<int, const char *>> table);
// The string of `id`, empty when there is none.
std::string LoadString(int id);

void registerIcon(int id, Image image);
void registerBitmap(int id, Image image);
// Null when nothing is registered under the id.
const Image *findIcon(int id);
const Image *findBitmap(int id);

} // namespace ui
