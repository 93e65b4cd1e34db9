/*
 * Registers the panel's About string and builds its 16-by-16 program icon from rows of letters,
 * each letter mapped to one colour.
 */
#include "Qiv4UsbResources.h"

#include "ResourceIds.h"

#include "ui/resources.h"

namespace {

// Four axes: arrows out of a motor's round face.
const std::vector<std::string> kProgramIcon = {
    "       bb       ", //
    "      bbbb      ", //
    "     b bb b     ", //
    "       bb       ", //
    "  b   kkkk   b  ", //
    " bb  kwwwwk  bb ", //
    "bbbbbkwggwkbbbbb", //
    "bbbbbkwggwkbbbbb", //
    " bb  kwwwwk  bb ", //
    "  b   kkkk   b  ", //
    "       bb       ", //
    "     b bb b     ", //
    "      bbbb      ", //
    "       bb       ", //
    "                ", //
    "                ", //
};

} // namespace

void RegisterQiv4UsbResources() {
    // The dialog adds its About entry to the system menu only when this string loads as non-empty.
    ui::registerStrings({{IDS_ABOUTBOX, "&About Qiv4Usb..."}});
    // Every letter used in the art has an entry in this colour map.
    ui::registerIcon(
        IDR_MAINFRAME,
        ui::Image::fromArt(kProgramIcon,
                           {{'b', 0xFF1F4FA8}, {'k', 0xFF202020}, {'w', 0xFFE8E8E8}, {'g', 0xFF3C9A3C}}));
}
