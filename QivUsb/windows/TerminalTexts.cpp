/*
 * Builds the frame's menu bar, the release-notes text and the program's icon, which is registered
 * under IDR_MAINFRAME for the frame to set. The menu items carry the ResourceIds commands that
 * CTerminalFrame binds. The notes use CR as their line break, as the terminal's other printed
 * texts do.
 */
#include "TerminalTexts.h"

#include "ResourceIds.h"

#include "ui/resources.h"

ui::Menu TerminalMenu() {
    ui::Menu menu;
    // Open, Close and Clear sit directly on the bar, with the Options popup and then Exit after
    // them.
    menu.item(ID_OPEN_DEVICE, "&Open").item(ID_CLOSE_DEVICE, "&Close").item(ID_CLEAR, "Clea&r");
    menu.popup("&Options")
        .item(ID_DISPLAY_NONPRINT, "Display NonPrint Chars")
        .item(ID_BINARY_MODE, "Binary Mode")
        .item(ID_LF_ON_COLON, "LF on Colon")
        .item(ID_TIME_STAMP, "Time Stamp")
        .item(ID_SOUND_ON_BELL, "Sound On Bell")
        .item(ID_DISPLAY_ASCII_TABLE, "Display Ascii Table")
        .item(ID_BOLD_TEXT, "Bold Text")
        .item(ID_RELEASE_NOTES, "Release Notes");
    menu.item(ID_EXIT, "E&xit");
    return menu;
}

std::string ReleaseNotesText() {
    static const char *const lines[] = {
        "QIV USB Terminal Program Release Notes",
        "2.4 Changed default Rx timer to 10ms from 30ms.",
        "    Added Rx timer parameter to registry.",
        "2.3 Added LineFeed on colon option.",
        "    Added Binary Mode option.",
        "    Fixed display of binary number when larger than 0x7E.",
        "2.2 Added Bold option.",
        "2.1 Fixed CTRL-C Copy function.",
        "    Added Ascii table display.",
        "    Added beep on BEL charactor in DisplayNonPrint mode.",
        "2.0 Added DisplayNonPrintChar option.",
        "    Added auto open function.",
        "    Suppressed dialog errors.",
        "    Added courier mono spacing font.",
        "    Added internal release notes.",
        "    Added print time stamp option.",
        "    Added SHIFT+ENTER convert to CR.",
        "    Added screen position/size save to register.",
        "    Moved to new build tools: C++20, CMake and Qt 6 on Linux.",
        "BC  Unwritten.",
    };
    // Each of the 20 lines ends in a CR, between a leading CR and a trailing one: 22 CRs in all.
    std::string text = "\r";
    for (const char *line : lines)
        text += std::string(line) + "\r";
    return text + "\r";
}

void RegisterTerminalIcon() {
    // A terminal screen over a USB plug.
    static const std::vector<std::string> art = {
        "................", //
        ".kkkkkkkkkkkkkk.", //
        ".kwwwwwwwwwwwwk.", //
        ".kwggwwwwwwwwwk.", //
        ".kwwwwwwwwwwwwk.", //
        ".kwgggggwwwwwwk.", //
        ".kwwwwwwwwwwwwk.", //
        ".kwbbbwwwwwwwwk.", //
        ".kwwwwwwwwwwwwk.", //
        ".kkkkkkkkkkkkkk.", //
        "......kkkk......", //
        ".....kssssk.....", //
        ".....kskksk.....", //
        ".....kssssk.....", //
        "......kkkk......", //
        "................", //
    };
    // Each letter of the art maps to the colour paired with it here. Each of the 16 rows has 16
    // characters, one character per pixel.
    ui::registerIcon(
        IDR_MAINFRAME,
        ui::Image::fromArt(
            art,
            {{'k', 0xFF202020}, {'w', 0xFFFFFFFF}, {'g', 0xFF006400}, {'b', 0xFF0000FF}, {'s', 0xFFA0A0A0}}));
}
