/*
 * Builds the report-style list on a QTableWidget: rows are list items and columns are sub-items.
 * Cells are made only when first written. Each column's alignment is kept in its header item, so
 * every text written later in that column takes it, and columns widen to fit what they show. The
 * selection mark is a plain row number held in the control; clicks set it, and inserting or
 * deleting rows shifts it. Selection and focus state go through the table's selection model by
 * whole rows.
 */
#include "ui/list_controls.h"

#include "ui/text_codec.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ui {
namespace {

QTableWidget *tableOf(const Control *c) {
    return static_cast<QTableWidget *>(c->widget());
}

// Rows added by insertRow have no items, so one is made on first use. It can be selected but not
// edited in place.
QTableWidgetItem *cell(QTableWidget *t, int row, int column) {
    QTableWidgetItem *item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row, column, item);
    }
    return item;
}

// Columns never cut their heading or a value in the font in use: a column
// widens to the widest of them (the width the program gave is the least).
// It does not narrow again, so the list does not jump as rows come and go.
void fitColumn(QTableWidget *t, int column, int row) {
    // A negative row measures the heading. Otherwise the cell is measured, plus one pixel for the
    // grid line when the grid is drawn.
    int needed = row < 0
                     ? t->horizontalHeader()->sectionSizeHint(column)
                     : t->sizeHintForIndex(t->model()->index(row, column)).width() + (t->showGrid() ? 1 : 0);
    if (needed > t->columnWidth(column))
        t->setColumnWidth(column, needed);
}

} // namespace

QWidget *ListCtrl::createWidget(QWidget *parent) {
    auto *t = new QTableWidget(parent);
    // The row-number header is hidden, and rows are one line of the font plus 4 pixels high.
    t->verticalHeader()->hide();
    t->horizontalHeader()->setHighlightSections(false);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->setShowGrid(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The SelectItems set here is replaced in afterCreate by SetExtendedStyle, which follows the
    // FullRowSelect style.
    t->setSelectionMode((style() & SingleSelect) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
    QObject::connect(t, &QTableWidget::cellClicked, t, [this](int row, int column) {
        // The mark is set before the notification, so the parent's handler already reads the
        // clicked row from GetSelectionMark.
        selectionMark_ = row;
        notifyParent(Notify::Clicked, row, column);
    });
    QObject::connect(t, &QTableWidget::cellDoubleClicked, t,
                     [this](int row, int column) { notifyParent(Notify::DoubleClicked, row, column); });
    // This signal is not blocked anywhere in this file, so it also fires for selections made
    // through SetItemState.
    QObject::connect(t, &QTableWidget::itemSelectionChanged, t,
                     [this] { notifyParent(Notify::ItemChanged); });
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(t, &QTableWidget::customContextMenuRequested, t, [this, t](const QPoint &p) {
        // rowAt and columnAt give -1 over empty space, so a right click below the last row arrives
        // with row -1.
        int row = t->rowAt(p.y());
        notifyParent(Notify::RightClicked, row, t->columnAt(p.x()));
    });
    return t;
}

void ListCtrl::afterCreate(const std::string &) {
    std::uint32_t exStyle = 0;
    if (style() & GridLines)
        exStyle |= LVS_EX_GRIDLINES;
    if (style() & FullRowSelect)
        exStyle |= LVS_EX_FULLROWSELECT;
    SetExtendedStyle(exStyle);
}

// Only the grid-lines and full-row bits are used; any other bit is ignored and not kept.
// GetExtendedStyle reads them back from the widget.
void ListCtrl::SetExtendedStyle(std::uint32_t exStyle) {
    QTableWidget *t = tableOf(this);
    if (!t)
        return;
    t->setShowGrid(exStyle & LVS_EX_GRIDLINES);
    t->setSelectionBehavior((exStyle & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                             : QAbstractItemView::SelectItems);
}

std::uint32_t ListCtrl::GetExtendedStyle() const {
    QTableWidget *t = tableOf(this);
    if (!t)
        return 0;
    std::uint32_t exStyle = 0;
    if (t->showGrid())
        exStyle |= LVS_EX_GRIDLINES;
    if (t->selectionBehavior() == QAbstractItemView::SelectRows)
        exStyle |= LVS_EX_FULLROWSELECT;
    return exStyle;
}

int ListCtrl::InsertColumn(int column, const std::string &heading, int format, int width) {
    QTableWidget *t = tableOf(this);
    if (!t)
        return -1;
    // The position is clamped: -1 inserts first and a position past the end appends.
    column = std::clamp(column, 0, t->columnCount());
    t->insertColumn(column);
    auto *header = new QTableWidgetItem(fromBytes(heading));
    // Any format other than LVCFMT_RIGHT or LVCFMT_CENTER aligns left.
    Qt::Alignment align = format == LVCFMT_RIGHT    ? Qt::AlignRight
                          : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    header->setTextAlignment(align | Qt::AlignVCenter);
    // Keeps the alignment on the header item, where SetItemText looks for it when it aligns the
    // column's cells.
    header->setData(Qt::UserRole, int(align));
    t->setHorizontalHeaderItem(column, header);
    // The given width is the least the column has; fitColumn then widens it to the heading if
    // needed.
    t->setColumnWidth(column, width);
    fitColumn(t, column, -1);
    return column;
}

int ListCtrl::GetColumnCount() const {
    QTableWidget *t = tableOf(this);
    return t ? t->columnCount() : 0;
}

int ListCtrl::GetColumnWidth(int column) const {
    QTableWidget *t = tableOf(this);
    return t ? t->columnWidth(column) : 0;
}

std::string ListCtrl::GetColumnHeading(int column) const {
    QTableWidget *t = tableOf(this);
    QTableWidgetItem *h = t ? t->horizontalHeaderItem(column) : nullptr;
    return h ? toBytes(h->text()) : std::string();
}

// There must be at least one column, since the row's text goes into column 0. A mark at or after
// the new row moves down one: with mark 3, inserting at 2 makes it 4, while inserting at 5 leaves
// it 3.
int ListCtrl::InsertItem(int index, const std::string &text) {
    QTableWidget *t = tableOf(this);
    if (!t || t->columnCount() == 0)
        return -1;
    index = std::clamp(index, 0, t->rowCount());
    t->insertRow(index);
    if (selectionMark_ >= index)
        ++selectionMark_;
    SetItemText(index, 0, text);
    return index;
}

// Fails for a row or column out of range. Otherwise it makes the cell if needed, aligns it as its
// column's heading and widens the column to the new text.
bool ListCtrl::SetItemText(int index, int subItem, const std::string &text) {
    QTableWidget *t = tableOf(this);
    if (!t || index < 0 || index >= t->rowCount() || subItem < 0 || subItem >= t->columnCount())
        return false;
    QTableWidgetItem *item = cell(t, index, subItem);
    item->setText(fromBytes(text));
    if (QTableWidgetItem *h = t->horizontalHeaderItem(subItem))
        item->setTextAlignment(Qt::Alignment(h->data(Qt::UserRole).toInt()) | Qt::AlignVCenter);
    fitColumn(t, subItem, index);
    return true;
}

// A cell that was never written reads as an empty string.
std::string ListCtrl::GetItemText(int index, int subItem) const {
    QTableWidget *t = tableOf(this);
    QTableWidgetItem *item = t ? t->item(index, subItem) : nullptr;
    return item ? toBytes(item->text()) : std::string();
}

bool ListCtrl::DeleteItem(int index) {
    QTableWidget *t = tableOf(this);
    if (!t || index < 0 || index >= t->rowCount())
        return false;
    t->removeRow(index);
    // Deleting the marked row clears the mark; a mark below the deleted row moves up one.
    if (selectionMark_ == index)
        selectionMark_ = -1;
    else if (selectionMark_ > index)
        --selectionMark_;
    return true;
}

bool ListCtrl::DeleteAllItems() {
    QTableWidget *t = tableOf(this);
    if (!t)
        return false;
    t->setRowCount(0);
    selectionMark_ = -1;
    return true;
}

int ListCtrl::GetItemCount() const {
    QTableWidget *t = tableOf(this);
    return t ? t->rowCount() : 0;
}

bool ListCtrl::SetItemData(int index, std::uintptr_t data) {
    QTableWidget *t = tableOf(this);
    if (!t || index < 0 || index >= t->rowCount())
        return false;
    // The data lives on the column-0 cell, which is made if the row has none yet.
    cell(t, index, 0)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

std::uintptr_t ListCtrl::GetItemData(int index) const {
    QTableWidget *t = tableOf(this);
    QTableWidgetItem *item = t ? t->item(index, 0) : nullptr;
    return item ? std::uintptr_t(item->data(Qt::UserRole).toULongLong()) : 0;
}

bool ListCtrl::SetItemState(int index, std::uint32_t state, std::uint32_t mask) {
    QTableWidget *t = tableOf(this);
    if (!t || index < 0 || index >= t->rowCount())
        return false;
    QItemSelectionModel *model = t->selectionModel();
    QModelIndex at = t->model()->index(index, 0);
    // Selection works on whole rows, whatever the selection behaviour is.
    if (mask & LVIS_SELECTED)
        model->select(
            at, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                    QItemSelectionModel::Rows);
    // Focus can only be given here: a mask with LVIS_FOCUSED and a state without it leaves the
    // current row as it is. NoUpdate moves the focus without touching the selection.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        model->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    return true;
}

std::uint32_t ListCtrl::GetItemState(int index, std::uint32_t mask) const {
    QTableWidget *t = tableOf(this);
    if (!t || index < 0 || index >= t->rowCount())
        return 0;
    std::uint32_t state = 0;
    // With item selection a row counts as selected when the whole row is, or when its column-0
    // cell is.
    if (t->selectionModel()->isRowSelected(index, QModelIndex()) ||
        t->selectionModel()->isSelected(t->model()->index(index, 0)))
        state |= LVIS_SELECTED;
    if (t->currentRow() == index)
        state |= LVIS_FOCUSED;
    return state & mask;
}

// Only LVNI_SELECTED is looked at among the flags. With LVNI_ALL and a start of -1, a non-empty
// list gives 0.
int ListCtrl::GetNextItem(int start, std::uint32_t flags) const {
    for (int i = start + 1; i < GetItemCount(); ++i)
        if (!(flags & LVNI_SELECTED) || GetItemState(i, LVIS_SELECTED))
            return i;
    return -1;
}

int ListCtrl::GetSelectionMark() const {
    return selectionMark_;
}

// Takes any number, with no range check, and returns the mark it replaces.
int ListCtrl::SetSelectionMark(int index) {
    int previous = selectionMark_;
    selectionMark_ = index;
    return previous;
}

bool ListCtrl::EnsureVisible(int index) {
    QTableWidget *t = tableOf(this);
    if (!t || index < 0 || index >= t->rowCount())
        return false;
    // scrollToItem needs an item, so the column-0 cell is made if the row has none.
    t->scrollToItem(cell(t, index, 0));
    return true;
}

} // namespace ui
