// Between the programs' virtual-key codes and Qt's keys.
#pragma once

#include <Qt>

namespace ui {

unsigned virtualKeyOf(int qtKey);
int qtKeyOf(unsigned virtualKey);

} // namespace ui
