// The macro directory: one row per macro of the controller. The row the
// macro commands act on is the highlighted one; the selection mark follows
// the highlight, so that the row shown chosen is always the row acted on.
#pragma once

#include "ReplyParsers.h"

#include "ui/list_controls.h"

#include <string>

class CChildListCtrl : public ui::ListCtrl {
public:
    enum Column { COL_MARK, COL_NUMBER, COL_NAME, COL_SIZE, COL_INSIZE, COL_OUTSIZE, COL_ARGS, COL_LABELS };

    // The columns, grid lines and whole-row selection; call once created.
    void InitColumns();
    void ClearList();
    int AddMacroRow(int number, int type, int size, int inSize, int outSize, int args, int labels,
                    const char *name);
    // The highlighted row; with none, the warning box first.
    int GetSelectedRow();
    // The highlighted row, -1 when none is.
    int HighlightedRow() const { return GetNextItem(-1, ui::LVNI_SELECTED); }
    void GetSelectedName(char *out);
    // Highlights the row (and only it) and makes it the selection mark.
    void SelectRow(int row);
    int GetMacroName(int row, char *out);
    int GetMacroSize(int row) const { return Number(row, COL_SIZE); }
    int GetMacroInSize(int row) const { return Number(row, COL_INSIZE); }
    int GetMacroLabels(int row) const { return Number(row, COL_LABELS); }
    // The context menu at the cursor; the command picked goes to the frame.
    void OnNMRclick();
    // The selection mark follows the highlight, however it moved (left or
    // right button, arrow keys, the program), and goes when it goes.
    void OnItemChanged();

private:
    int Number(int row, int column) const;
    int m_RowCount = 0;
};
