// The IDE's menu, toolbar, accelerators, command prompts and icons.
#pragma once

#include "ui/frame.h"
#include "ui/menu.h"

#include <vector>

// The program's version, shown in the title.
inline constexpr unsigned kIdeVersionMajor = 2;
inline constexpr unsigned kIdeVersionMinor = 1;

ui::Menu IdeMenu();
std::vector<ui::ToolButton> IdeToolBar();
void AddIdeAccelerators(ui::Frame &frame);
// The status prompts of the commands and the toolbar pictures; once per process.
void RegisterIdeResources();
