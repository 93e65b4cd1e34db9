/*
 * Registers the About menu string and the main icon, which is drawn from a 16-by-16 character art
 * with one colour per letter. call_once makes any later call return without registering again.
 */
#include "Qiv1WireResources.h"

#include "ResourceIds.h"

#include "ui/resources.h"

#include <mutex>

void RegisterQiv1WireResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A 1-Wire chip in its round can, with its two contacts below.
        const std::vector<std::string> chipArt = {
            "................", ".....kkkkkk.....", "...kkssssssk....", "..kssswwwsssk...",
            ".ksswwwwwwwssk..", ".kswwwggwwwwsk..", "kswwwgggwwwwssk.", "kswwwwggwwwwssk.",
            "kswwwwwwwwwwssk.", ".kswwwwwwwwwsk..", ".ksswwwwwwwssk..", "..kssswwwsssk...",
            "...kkssssssk....", ".....kkkkkk.....", "......k..k......", "......k..k......",
        };
        ui::registerStrings({{IDS_ABOUTBOX, "&About Qiv1Wire..."}});
        // Each letter of the art is given its colour here; '.' is given none.
        ui::registerIcon(
            IDR_MAINFRAME,
            ui::Image::fromArt(chipArt,
                               {{'k', 0xFF202020}, {'s', 0xFF808890}, {'w', 0xFFD8DCE0}, {'g', 0xFF20A040}}));
    });
}
