/*
 * Keeps the macro directory as a list control with one row per macro: InitColumns builds the eight
 * columns, ClearList empties it, and AddMacroRow appends each row after those already added.
 * m_RowCount is the insert position and must be reset whenever the rows are removed. Commands read
 * the highlighted row back through GetSelectedRow, GetSelectedName and the numeric getters, while
 * SelectRow and OnItemChanged keep the selection mark on that row.
 */
#include "ChildListCtrl.h"

#include "ResourceIds.h"

#include "ui/menu.h"
#include "ui/message_box.h"

#include <cstdlib>
#include <cstring>

void CChildListCtrl::InitColumns() {
    struct Heading {
        const char *text;
        int width;
    };
    // Listed in the order of the Column enum, so each heading's position is that column's index.
    static const Heading headings[] = {{" ", 25},      {"#", 25},       {"Name", 60}, {"Size", 45},
                                       {"InSize", 45}, {"OutSize", 50}, {"Args", 45}, {"Labels", 45}};
    int column = 0;
    for (const Heading &h : headings)
        InsertColumn(column++, h.text, ui::LVCFMT_CENTER, h.width);
    SetExtendedStyle(GetExtendedStyle() | ui::LVS_EX_GRIDLINES | ui::LVS_EX_FULLROWSELECT);
    m_RowCount = 0;
}

void CChildListCtrl::ClearList() {
    DeleteAllItems();
    m_RowCount = 0;
}

int CChildListCtrl::AddMacroRow(int number, int type, int size, int inSize, int outSize, int args, int labels,
                                const char *name) {
    // The mark column shows " +" only for type 1; other types get a blank.
    int row = InsertItem(m_RowCount, type == 1 ? " +" : " ");
    // Indexed by column minus 1: COL_NUMBER (1) takes values[0], COL_SIZE (3) takes values[2], and
    // the 0 at COL_NAME is never shown because the name replaces it.
    const int values[] = {number, 0, size, inSize, outSize, args, labels};
    for (int column = COL_NUMBER; column <= COL_LABELS; ++column)
        SetItemText(row, column, column == COL_NAME ? name : std::to_string(values[column - 1]));
    ++m_RowCount;
    // Always returns 0; the row index from InsertItem is not passed back.
    return 0;
}

int CChildListCtrl::GetSelectedRow() {
    int row = HighlightedRow();
    if (row < 0)
        ui::MessageBox(this, "Please select a macro from the directory list\nbefore using this command.",
                       "Warning", ui::MB_OK);
    return row;
}

void CChildListCtrl::GetSelectedName(char *out) {
    // The caller gets an empty string when no row is highlighted.
    out[0] = '\0';
    int row = HighlightedRow();
    if (row >= 0)
        GetMacroName(row, out);
}

int CChildListCtrl::GetMacroName(int row, char *out) {
    // Names are cut to 15 characters, so out must hold at least 16 bytes, counting the terminator.
    std::string name = GetItemText(row, COL_NAME).substr(0, 15);
    std::memcpy(out, name.c_str(), name.size() + 1);
    // An empty name returns -1.
    return name.empty() ? -1 : 0;
}

int CChildListCtrl::Number(int row, int column) const {
    return std::atoi(GetItemText(row, column).c_str());
}

void CChildListCtrl::OnNMRclick() {
    ui::Menu menu;
    menu.popup("ListCtrlMenu")
        .item(ID_LIST_REFRESH, "Refresh")
        .item(ID_LIST_UPLOAD, "Upload")
        .item(ID_LIST_DOWNLOAD, "Download")
        .item(ID_LIST_DELETE, "Delete")
        .item(ID_LIST_NEW, "New")
        .item(ID_LIST_RUN, "Run")
        .item(ID_LIST_STOP, "Stop");
    menu.subMenu(0)->TrackPopupMenu(this, ui::GetCursorPos());
}

void CChildListCtrl::OnItemChanged() {
    SetSelectionMark(HighlightedRow());
}

void CChildListCtrl::SelectRow(int row) {
    // Starts at the first highlighted row and deselects every other selected row.
    for (int other = HighlightedRow(); other >= 0; other = GetNextItem(other, ui::LVNI_SELECTED))
        if (other != row)
            SetItemState(other, 0, ui::LVIS_SELECTED);
    SetItemState(row, ui::LVIS_SELECTED | ui::LVIS_FOCUSED, ui::LVIS_SELECTED | ui::LVIS_FOCUSED);
    SetSelectionMark(row);
    EnsureVisible(row);
}
