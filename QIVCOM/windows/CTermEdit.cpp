/*
 * Selection helpers for the log: clear everything, put the caret at the end, and colour what is
 * inserted next.
 */
#include "CTermEdit.h"

void CTermEdit::Clear() {
    SetSel(0, -1);
    ui::RichEdit::Clear();
}

void CTermEdit::MoveToEnd() {
    long length = GetTextLength();
    SetSel(length, length);
}

void CTermEdit::SetSelColor(uint32_t colour) {
    ui::CharFormat format = GetSelectionCharFormat();
    if (format.autoColor || format.color != colour)
        SetSelectionColor(colour);
}
