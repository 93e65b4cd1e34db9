// How multi-line edits and rich edits take their scroll styles.
#pragma once

#include "ui/control.h"

#include <QPlainTextEdit>

namespace ui {

// Lines wrap unless the control scrolls sideways; scroll bars show when
// needed, and only for the directions the style asks for.
inline void applyScrollStyle(QPlainTextEdit *edit, std::uint32_t style) {
    bool sideways = style & (HScroll | AutoHScroll);
    edit->setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy((style & HScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy((style & VScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace ui
