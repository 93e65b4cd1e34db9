#include "QivComResources.h"

#include "ui/resources.h"

#include <mutex>

void RegisterQivComResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace QivComRes;
        // A 16 x 16 plug: the link's icon; the alternate one is the same in red.
        // Local, because the library may register its resources while it is
        // being loaded, before file-scope objects of this file exist.
        const std::vector<std::string> PlugArt = {
            "................", "......XX..XX....", "......XX..XX....", "......XX..XX....",
            "....XXXXXXXXXX..", "....XooooooooX..", "....XooooooooX..", "....XooooooooX..",
            ".....XooooooX...", "......XooooX....", ".......XooX.....", "........XX......",
            "........XX......", "........XX......", "........XX......", "................",
        };
        ui::registerStrings({
            {IDR_MAINFRAME, "QivCom DLL Transaction Window"},
            {ID_CLEAR, "Clear the window"},
            {ID_EXIT, "Exit the program"},
            {32773, "Toggles Ascii display mode"},
            {32774, "Toggles Hexdecimal display mode"},
            {32775, "Toggles Decimal display mode"},
            {32777, "Selects the display mode"},
        });
        ui::registerIcon(IDR_MAINFRAME, ui::Image::fromArt(PlugArt, {{'X', 0xFF202020}, {'o', 0xFF2060C0}}));
        ui::registerIcon(IDI_ALTERNATE, ui::Image::fromArt(PlugArt, {{'X', 0xFF202020}, {'o', 0xFFD02020}}));
    });
}
