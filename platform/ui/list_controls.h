// Controls that hold lists: combo boxes, list boxes, the report-style list
// control and the tab control. Indexes start at 0; -1 means none (CB_ERR,
// LB_ERR). Selection notifications fire only when the user changes the
// selection, never for the program's own SetCurSel.
#pragma once

#include "ui/control.h"

#include <cstdint>
#include <string>

namespace ui {

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// A drop-down list (or, with DropDown, an editable combo). After filling it
// has no selection until the program or the user makes one.
class ComboBox : public Control {
public:
    // Adds at the end, or in sorted place with the Sort style; returns the index.
    int AddString(const std::string &text);
    int InsertString(int index, const std::string &text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index); // -1 clears the selection
    std::string GetLBText(int index) const;
    int FindStringExact(int startAfter, const std::string &text) const;
    void SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    // The edit field of an editable combo; the selected item's text otherwise.
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;

protected:
    QWidget *createWidget(QWidget *parent) override;
};

class ListBox : public Control {
public:
    int AddString(const std::string &text);
    int InsertString(int index, const std::string &text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::string GetText(int index) const;
    int FindStringExact(int startAfter, const std::string &text) const;
    void SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;
};

enum : std::uint32_t {
    LVS_EX_GRIDLINES = 0x1,
    LVS_EX_FULLROWSELECT = 0x20,
    LVCFMT_LEFT = 0,
    LVCFMT_RIGHT = 1,
    LVCFMT_CENTER = 2,
    LVIS_FOCUSED = 0x1,
    LVIS_SELECTED = 0x2,
    LVNI_ALL = 0,
    LVNI_SELECTED = 0x2,
};

// A report-style list: columns with headings and widths, rows of texts. The
// selection mark (the row last chosen) is kept apart from the highlighted rows.
class ListCtrl : public Control {
public:
    void SetExtendedStyle(std::uint32_t exStyle);
    std::uint32_t GetExtendedStyle() const;
    int InsertColumn(int column, const std::string &heading, int format = LVCFMT_LEFT, int width = 80);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    std::string GetColumnHeading(int column) const;
    int InsertItem(int index, const std::string &text);
    bool SetItemText(int index, int subItem, const std::string &text);
    std::string GetItemText(int index, int subItem) const;
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const;
    bool SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    // LVIS_SELECTED and LVIS_FOCUSED bits.
    bool SetItemState(int index, std::uint32_t state, std::uint32_t mask);
    std::uint32_t GetItemState(int index, std::uint32_t mask) const;
    // The next row after `start` (-1: from the top) with the flags, -1 when none.
    int GetNextItem(int start, std::uint32_t flags) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int index);
    bool EnsureVisible(int index);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;

private:
    int selectionMark_ = -1;
};

// Tabs only: the program shows and hides the controls of each page itself.
class TabCtrl : public Control {
public:
    int InsertItem(int index, const std::string &text);
    int GetItemCount() const;
    std::string GetItemText(int index) const;
    bool DeleteAllItems();
    int GetCurSel() const;
    int SetCurSel(int index);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;
};

} // namespace ui
