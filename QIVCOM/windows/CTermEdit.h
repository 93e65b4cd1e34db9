// The rich-edit log of the transaction window.
#pragma once

#include "ui/rich_edit.h"

#include <cstdint>

class CTermEdit : public ui::RichEdit {
public:
    // Selects everything and replaces it with nothing.
    void Clear();
    // Puts the caret at the end of the text.
    void MoveToEnd();
    // Gives the selection (and the text inserted next) `colour` when its
    // colour differs.
    void SetSelColor(uint32_t colour);
};
