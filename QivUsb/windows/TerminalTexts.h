// The frame's menu and its release notes.
#pragma once

#include "ui/menu.h"

#include <string>

ui::Menu TerminalMenu();
// One text: a CR, the notes line by line, two CRs.
std::string ReleaseNotesText();
// Registers the program's icon.
void RegisterTerminalIcon();
