// The toolbar's pictures: 16 by 15 pixel art in the flat look of a classic
// toolbar, registered as icons under the ids of the commands they stand for.
#include "ToolbarImages.h"

#include "ResourceIds.h"

#include "ui/resources.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sixteen-colour palette of classic toolbar art; '.' is transparent.
const std::initializer_list<std::pair<char, std::uint32_t>> kPalette = {
    {'k', 0xFF000000}, // black
    {'g', 0xFF808080}, // gray
    {'s', 0xFFC0C0C0}, // silver
    {'w', 0xFFFFFFFF}, // white
    {'n', 0xFF000080}, // navy
    {'b', 0xFF0000FF}, // blue
    {'r', 0xFFFF0000}, // red
    {'m', 0xFF800000}, // maroon
    {'e', 0xFF008000}, // green
    {'l', 0xFF00FF00}, // lime
    {'y', 0xFFFFFF00}, // yellow
    {'o', 0xFF808000}, // olive
};

// One button picture: the command it belongs to and its rows of pixel art, top row first.
struct ToolbarImage {
    // The picture is registered under this id, which is the id of the command the button gives.
    int commandId;
    // Each string is one pixel row and each character one pixel. A letter is looked up in
    // kPalette, and '.' is transparent.
    std::vector<std::string> art;
};

// The vector is a function-local static. C++ builds it once, on the first call and in a
// thread-safe way, and every call returns the same object, so the reference stays valid until the
// program ends.
const std::vector<ToolbarImage> &toolbarImages() {
    // Thirteen pictures follow, each pairing a command id with its art. Each comment says what its
    // art shows.
    static const std::vector<ToolbarImage> images = {
        // Cut: open scissors, blades up, handles down.
        {ID_EDIT_CUT,
         {
             "................",
             "...k.......k....",
             "...k.......k....",
             "...kk.....kk....",
             "....k.....k.....",
             "....kk...kk.....",
             ".....k...k......",
             ".....kk.kk......",
             "......kgk.......",
             ".......k........",
             "....nnn.nnn.....",
             "...n..n.n..n....",
             "...n..n.n..n....",
             "...n..n.n..n....",
             "....nn...nn.....",
         }},
        // Copy: two written pages, one over the other.
        {ID_EDIT_COPY,
         {
             "kkkkkkk.........",
             "kwwwwwkk........",
             "kwnnnwkwk.......",
             "kwwwwwkkkk......",
             "kwnnnnkkkkkkk...",
             "kwwwwwkwwwwwkk..",
             "kwnnnnkwwwwwkwk.",
             "kwwwwwkwnnnwkkkk",
             "kwnnnnkwwwwwwwwk",
             "kwwwwwkwnnnnnnwk",
             "kkkkkkkwwwwwwwwk",
             "......kwnnnnnnwk",
             "......kwwwwwwwwk",
             "......kwnnnnnnwk",
             "......kkkkkkkkkk",
         }},
        // Paste: a clipboard with a written page on it.
        {ID_EDIT_PASTE,
         {
             "...kkkkkk.......",
             "kkkksssskkkk....",
             "kookkkkkkook....",
             "kooooooooook....",
             "kooooooooook....",
             "koooookkkkkkk...",
             "koooookwwwwwkk..",
             "koooookwwwwwkwk.",
             "koooookwnnnnnnkk",
             "koooookwwwwwwwwk",
             "koooookwnnnnnnwk",
             "koooookwwwwwwwwk",
             "koooookwnnnnnnwk",
             "koooookwwwwwwwwk",
             "kkkkkkkkkkkkkkkk",
         }},
        // Print: a printer with paper in and out.
        {ID_FILE_PRINT,
         {
             "................",
             "....kkkkkkkk....",
             "....kwwwwwwk....",
             "....kwnnnnwk....",
             "....kwwwwwwk....",
             "..kkkkkkkkkkkk..",
             ".kssssssssssssk.",
             ".kwwwwwwwwwwwwk.",
             ".ksssssssssylsk.",
             ".kssssssssssssk.",
             ".kggggggggggggk.",
             ".kkkwwwwwwwwkkk.",
             "...kwnnnnnnwk...",
             "...kwwwwwwwwk...",
             "...kkkkkkkkkk...",
         }},
        // About: a question mark in a speech bubble.
        {ID_APP_ABOUT,
         {
             "....kkkkkkkk....",
             "..kkwwwwwwwwkk..",
             ".kwwwwnnnnwwwwk.",
             "kwwwwnnwwnnwwwwk",
             "kwwwwnnwwnnwwwwk",
             "kwwwwwwwnnwwwwwk",
             "kwwwwwwnnwwwwwwk",
             "kwwwwwwnnwwwwwwk",
             ".kwwwwwwwwwwwwk.",
             "..kkwwwnnwwwkk..",
             "....kwwkkkkk....",
             "....kwk.........",
             "...kwk..........",
             "..kwk...........",
             "..kk............",
         }},
        // Upload: an arrow up out of the interface's chip.
        {ID_MACRO_UPLOAD,
         {
             ".......nn.......",
             "......nbbn......",
             ".....nbbbbn.....",
             "....nbbbbbbn....",
             "...nnnbbbbnnn...",
             ".....nbbbbn.....",
             ".....nbbbbn.....",
             ".....nbbbbn.....",
             ".....nnnnnn.....",
             "................",
             "...s.s.s.s.s.s..",
             "..kkkkkkkkkkkk..",
             "..kgkkkkkkkkkk..",
             "..kkkkkkkkkkkk..",
             "...s.s.s.s.s.s..",
         }},
        // Download: an arrow down into the interface's chip.
        {ID_MACRO_DOWNLOAD,
         {
             ".....nnnnnn.....",
             ".....nbbbbn.....",
             ".....nbbbbn.....",
             ".....nbbbbn.....",
             "...nnnbbbbnnn...",
             "....nbbbbbbn....",
             ".....nbbbbn.....",
             "......nbbn......",
             ".......nn.......",
             "................",
             "...s.s.s.s.s.s..",
             "..kkkkkkkkkkkk..",
             "..kgkkkkkkkkkk..",
             "..kkkkkkkkkkkk..",
             "...s.s.s.s.s.s..",
         }},
        // Run: a green play triangle.
        {ID_MACRO_RUN,
         {
             "................",
             "....ee..........",
             "....ele.........",
             "....elle........",
             "....ellle.......",
             "....elllle......",
             "....ellllle.....",
             "....elllllle....",
             "....ellllle.....",
             "....elllle......",
             "....ellle.......",
             "....elle........",
             "....ele.........",
             "....ee..........",
             "................",
         }},
        // Stop: a red square.
        {ID_MACRO_STOP,
         {
             "................",
             "................",
             "..mmmmmmmmmmm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mrrrrrrrrrm...",
             "..mmmmmmmmmmm...",
             "................",
             "................",
         }},
        // Refresh: a circular arrow.
        {ID_MACRO_REFRESH,
         {
             "................",
             "......eee.......",
             "....eelll.......",
             "...elleee...e...",
             "..elee.....ele..",
             "..ele.....ellle.",
             ".ele.....eelllee",
             ".ele.......ele..",
             ".ele.......ele..",
             "..ele.....ele...",
             "..elee...eele...",
             "...elleeelle....",
             "....eelllee.....",
             "......eee.......",
             "................",
         }},
        // New: a blank page with a sparkle.
        {ID_MACRO_NEW,
         {
             "............y...",
             "..........y.y.y.",
             ".kkkkkk....yyy..",
             ".kwwwwkk.yyyyyyy",
             ".kwwwwkwk..yyy..",
             ".kwwwwkkkky.y.y.",
             ".kwwwwwwwk..y...",
             ".kwwwwwwwk......",
             ".kwwwwwwwk......",
             ".kwwwwwwwk......",
             ".kwwwwwwwk......",
             ".kwwwwwwwk......",
             ".kwwwwwwwk......",
             ".kwwwwwwwk......",
             ".kkkkkkkkk......",
         }},
        // Delete: a red cross.
        {ID_MACRO_DELETE,
         {
             "................",
             ".rrr........rrr.",
             "..rrr......rrr..",
             "...rrr....rrr...",
             "....rrr..rrr....",
             ".....rrrrrr.....",
             "......rrrr......",
             "......rrrr......",
             ".....rrrrrr.....",
             "....rrr..rrr....",
             "...rrr....rrr...",
             "..rrr......rrr..",
             ".rrr........rrr.",
             "rrr..........rrr",
             "................",
         }},
        // Exit: an open door and an arrow out of it.
        {ID_EXIT_PROGRAM,
         {
             "kkkkkkkkk.......",
             "kggggggkk.......",
             "kgooookkk.......",
             "kgoooookk.......",
             "kgoooookk...r...",
             "kgoooookk...rr..",
             "kgoooookrrrrrrr.",
             "kgoyoookrrrrrrrr",
             "kgoooookrrrrrrr.",
             "kgoooookk...rr..",
             "kgoooookk...r...",
             "kgoooookk.......",
             "kgooookkk.......",
             "kggggggkk.......",
             "kkkkkkkkk.......",
         }},
    };
    // The same vector goes to every caller, so RegisterToolbarImages builds nothing more than its
    // icons.
    return images;
}

// The program's own icon, in the same art: a controller unit with a macro
// on its screen and its module lights below.
const std::vector<std::string> kProgramIcon = {
    "................", //
    "..kkkkkkkkkkkk..", //
    ".knnnnnnnnnnnnk.", //
    ".knwwwwwwwwwwnk.", //
    ".knwkkwwwwkkwnk.", //
    ".knwkwkwwkwkwnk.", //
    ".knwkwwkkwwkwnk.", //
    ".knwkwwwwwwkwnk.", //
    ".knwkwwwwwwkwnk.", //
    ".knwwwwwwwwwwnk.", //
    ".knnnnnnnnnnnnk.", //
    ".knlnlnlnlnrnnk.", //
    ".knnnnnnnnnnnnk.", //
    "..kkkkkkkkkkkk..", //
    "...kk......kk...", //
    "................", //
};

} // namespace

// Draws every picture with the single palette. The toolbar pictures go first, each under its
// command id, and the program's icon goes last, under the frame's resource id.
void RegisterToolbarImages() {
    // Image::fromArt turns each row of letters into pixels through kPalette before the icon is
    // registered.
    for (const ToolbarImage &image : toolbarImages())
        ui::registerIcon(image.commandId, ui::Image::fromArt(image.art, kPalette));
    // The program's icon has 16 rows, unlike the toolbar pictures, and shares their palette.
    ui::registerIcon(IDR_MAINFRAME, ui::Image::fromArt(kProgramIcon, kPalette));
}
