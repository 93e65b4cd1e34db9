/*
 * Converts key codes in both directions between Qt's key values and the programs' virtual-key
 * codes. Letters and digits pass through unchanged, function keys map onto a run of 24 codes, and
 * the rest come from one shared table; a key with no match gives 0.
 */
#include "ui/keys.h"

#include <utility>

namespace ui {
namespace {

constexpr std::pair<int, unsigned> kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},      {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},  {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},    {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},      {Qt::Key_Insert, 0x2D},  {Qt::Key_Delete, 0x2E},
};

} // namespace

unsigned virtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return unsigned(qtKey); // the same codes as the virtual keys
    // F1 through F24 map onto consecutive codes from 0x70, so Key_F3 gives 0x72.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + unsigned(qtKey - Qt::Key_F1);
    for (auto [q, vk] : kKeys)
        if (q == qtKey)
            return vk;
    return 0;
}

// When two Qt keys share a code, the table's first pair wins: 0x0D gives Key_Return, never
// Key_Enter.
int qtKeyOf(unsigned vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return int(vk);
    if (vk >= 0x70 && vk < 0x70 + 24)
        return Qt::Key_F1 + int(vk - 0x70);
    for (auto [q, v] : kKeys)
        if (v == vk)
            return q;
    return 0;
}

} // namespace ui
