// The macro directory: one row per macro of the controller, the row the
// macro commands act on being the list's selection mark.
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
    // The selection mark; with none, the warning box first.
    int GetSelectedRow();
    void GetSelectedName(char *out);
    void SelectRow(int row) { SetSelectionMark(row); }
    int GetMacroName(int row, char *out);
    int GetMacroSize(int row) const { return Number(row, COL_SIZE); }
    int GetMacroInSize(int row) const { return Number(row, COL_INSIZE); }
    int GetMacroLabels(int row) const { return Number(row, COL_LABELS); }
    // The context menu at the cursor; the command picked goes to the frame.
    void OnNMRclick();
    // A row highlighted by the right button or the arrow keys becomes the
    // selection mark, as a left click makes it: the commands act on the row
    // the user sees chosen.
    void OnItemChanged();

private:
    int Number(int row, int column) const;
    int m_RowCount = 0;
};
