/*
 * Wraps Qt's combo box, list widget and tab bar in the list controls' index-based calls. Each call
 * fetches the Qt widget and returns the error value, 0 or an empty string while there is none.
 * Every change the program makes runs with the widget's signals blocked, so only the user's
 * actions reach notifyParent. Sorted insertion and exact search are shared by the combo and the
 * list through the two helpers, which read item texts through a callback.
 */
#include "ui/list_controls.h"

#include "ui/text_area.h"
#include "ui/text_codec.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QVariant>

namespace ui {
namespace {

// Where a new item goes: in sorted place (case-insensitive, as the system's
// lists sort) or at the end.
template <class GetText> int sortedPlace(int count, const QString &text, GetText &&textAt) {
    // The scan goes past items that compare equal, so a duplicate lands after its equals. Example:
    // "apple", "Banana", "cherry" with "banana" added gives index 2.
    int i = 0;
    while (i < count && QString::compare(textAt(i), text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// Searches case-insensitively, starting after `startAfter` and wrapping round to it. With 5 items
// and startAfter 3 the order is 4, 0, 1, 2, 3. An empty list, or no match, gives -1, which is also
// CB_ERR and LB_ERR.
template <class GetText> int findExact(int count, int startAfter, const std::string &text, GetText &&textAt) {
    QString wanted = fromBytes(text);
    for (int n = 0; n < count; ++n) {
        int i = (startAfter + 1 + n) % count;
        // A start of -1, or one outside the list, searches from index 0 in plain order.
        if (startAfter < -1 || startAfter >= count)
            i = n;
        if (QString::compare(textAt(i), wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// --- ComboBox

static QComboBox *comboOf(const Control *c) {
    return static_cast<QComboBox *>(c->widget());
}

QWidget *ComboBox::createWidget(QWidget *parent) {
    auto *c = new QComboBox(parent);
    // Only the DropDown style gets an edit field. Without it the combo is a plain choice list and
    // GetWindowText gives the selected text.
    if (style() & DropDown)
        c->setLineEdit(new LineField(c));
    // NoInsert keeps Enter in the edit field from adding the typed text as a new item.
    c->setInsertPolicy(QComboBox::NoInsert);
    // activated is the user's choice only; the program's SetCurSel stays silent.
    QObject::connect(c, &QComboBox::activated, c,
                     [this](int index) { notifyParent(Notify::SelChange, index); });
    // textEdited fires for typing only, not for setEditText, so SetWindowText sends no Changed.
    if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this] { notifyParent(Notify::Changed); });
    // A dialog gives a combo the height of its open list; the box itself is one line.
    c->setMaximumHeight(c->sizeHint().height());
    return c;
}

int ComboBox::AddString(const std::string &text) {
    QComboBox *c = comboOf(this);
    if (!c)
        return CB_ERR;
    QString t = fromBytes(text);
    int index =
        (style() & Sort) ? sortedPlace(c->count(), t, [c](int i) { return c->itemText(i); }) : c->count();
    return InsertString(index, text);
}

// An index past the end fails, and a negative one appends. The current selection follows its item:
// with item 2 current, inserting at 1 makes it 3.
int ComboBox::InsertString(int index, const std::string &text) {
    QComboBox *c = comboOf(this);
    if (!c || index > c->count())
        return CB_ERR;
    if (index < 0)
        index = c->count();
    int current = c->currentIndex();
    c->blockSignals(true);
    c->insertItem(index, fromBytes(text));
    // An empty list that gets its first item keeps having no selection.
    c->setCurrentIndex(current < 0 ? -1 : (current >= index ? current + 1 : current));
    c->blockSignals(false);
    return index;
}

// Returns how many items are left. Any change of current item caused by the removal stays silent.
int ComboBox::DeleteString(int index) {
    QComboBox *c = comboOf(this);
    if (!c || index < 0 || index >= c->count())
        return CB_ERR;
    c->blockSignals(true);
    c->removeItem(index);
    c->blockSignals(false);
    return c->count();
}

void ComboBox::ResetContent() {
    if (QComboBox *c = comboOf(this)) {
        c->blockSignals(true);
        c->clear();
        c->blockSignals(false);
    }
}

int ComboBox::GetCount() const {
    QComboBox *c = comboOf(this);
    return c ? c->count() : 0;
}

int ComboBox::GetCurSel() const {
    QComboBox *c = comboOf(this);
    return c ? c->currentIndex() : CB_ERR;
}

// An index past the end clears the selection, and the call then returns -1.
int ComboBox::SetCurSel(int index) {
    QComboBox *c = comboOf(this);
    if (!c)
        return CB_ERR;
    if (index >= c->count())
        index = -1;
    c->blockSignals(true);
    c->setCurrentIndex(index);
    c->blockSignals(false);
    return index;
}

// An index out of range gives an empty string.
std::string ComboBox::GetLBText(int index) const {
    QComboBox *c = comboOf(this);
    return c && index >= 0 && index < c->count() ? toBytes(c->itemText(index)) : std::string();
}

int ComboBox::FindStringExact(int startAfter, const std::string &text) const {
    QComboBox *c = comboOf(this);
    return c ? findExact(c->count(), startAfter, text, [c](int i) { return c->itemText(i); }) : CB_ERR;
}

// The value is kept as a qulonglong in the item's data. GetItemData gives 0 for an unset item and
// for an index out of range alike.
void ComboBox::SetItemData(int index, std::uintptr_t data) {
    if (QComboBox *c = comboOf(this); c && index >= 0 && index < c->count())
        c->setItemData(index, QVariant::fromValue<qulonglong>(data));
}

std::uintptr_t ComboBox::GetItemData(int index) const {
    QComboBox *c = comboOf(this);
    return c && index >= 0 && index < c->count() ? std::uintptr_t(c->itemData(index).toULongLong()) : 0;
}

// A non-editable combo selects the item whose text matches exactly (case-insensitively). When none
// matches it clears its selection, because FindStringExact's -1 reaches SetCurSel.
void ComboBox::SetWindowText(const std::string &text) {
    if (QComboBox *c = comboOf(this)) {
        if (c->isEditable())
            c->setEditText(fromBytes(text));
        else
            SetCurSel(FindStringExact(-1, text));
    }
}

std::string ComboBox::GetWindowText() const {
    QComboBox *c = comboOf(this);
    return c ? toBytes(c->currentText()) : std::string();
}

// --- ListBox

static QListWidget *listOf(const Control *c) {
    return static_cast<QListWidget *>(c->widget());
}

QWidget *ListBox::createWidget(QWidget *parent) {
    auto *l = new QListWidget(parent);
    // One row at a time; GetCurSel reads the selection, not the current row.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // The program's changes block the signal, so this is the user's choice.
    QObject::connect(l, &QListWidget::currentRowChanged, l,
                     [this](int row) { notifyParent(Notify::SelChange, row); });
    // The notification carries the row of the double-clicked item.
    QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                     [this, l](QListWidgetItem *item) { notifyParent(Notify::DoubleClicked, l->row(item)); });
    return l;
}

// The text given at creation is not added as an item.
void ListBox::afterCreate(const std::string &) {}

int ListBox::AddString(const std::string &text) {
    QListWidget *l = listOf(this);
    if (!l)
        return LB_ERR;
    QString t = fromBytes(text);
    int index =
        (style() & Sort) ? sortedPlace(l->count(), t, [l](int i) { return l->item(i)->text(); }) : l->count();
    return InsertString(index, text);
}

// As in the combo, an index past the end fails and a negative index appends; signals are blocked
// for the insert.
int ListBox::InsertString(int index, const std::string &text) {
    QListWidget *l = listOf(this);
    if (!l || index > l->count())
        return LB_ERR;
    if (index < 0)
        index = l->count();
    l->blockSignals(true);
    l->insertItem(index, fromBytes(text));
    l->blockSignals(false);
    return index;
}

// takeItem hands the item over to the caller, so it is deleted here. The result is the count left.
int ListBox::DeleteString(int index) {
    QListWidget *l = listOf(this);
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    l->blockSignals(true);
    delete l->takeItem(index);
    l->blockSignals(false);
    return l->count();
}

void ListBox::ResetContent() {
    if (QListWidget *l = listOf(this)) {
        l->blockSignals(true);
        l->clear();
        l->blockSignals(false);
    }
}

int ListBox::GetCount() const {
    QListWidget *l = listOf(this);
    return l ? l->count() : 0;
}

// A current row that is not selected reads as LB_ERR.
int ListBox::GetCurSel() const {
    QListWidget *l = listOf(this);
    if (!l)
        return LB_ERR;
    auto selected = l->selectedItems();
    return selected.isEmpty() ? LB_ERR : l->row(selected.first());
}

// Both the current row and the item's selected state are set, since GetCurSel looks only at the
// selection. An invalid index leaves nothing selected and returns LB_ERR.
int ListBox::SetCurSel(int index) {
    QListWidget *l = listOf(this);
    if (!l)
        return LB_ERR;
    l->blockSignals(true);
    l->clearSelection();
    bool valid = index >= 0 && index < l->count();
    l->setCurrentRow(valid ? index : -1);
    if (valid)
        l->item(index)->setSelected(true);
    l->blockSignals(false);
    return valid ? index : LB_ERR;
}

std::string ListBox::GetText(int index) const {
    QListWidget *l = listOf(this);
    return l && index >= 0 && index < l->count() ? toBytes(l->item(index)->text()) : std::string();
}

int ListBox::FindStringExact(int startAfter, const std::string &text) const {
    QListWidget *l = listOf(this);
    return l ? findExact(l->count(), startAfter, text, [l](int i) { return l->item(i)->text(); }) : LB_ERR;
}

void ListBox::SetItemData(int index, std::uintptr_t data) {
    if (QListWidget *l = listOf(this); l && index >= 0 && index < l->count())
        l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
}

std::uintptr_t ListBox::GetItemData(int index) const {
    QListWidget *l = listOf(this);
    return l && index >= 0 && index < l->count()
               ? std::uintptr_t(l->item(index)->data(Qt::UserRole).toULongLong())
               : 0;
}

// --- TabCtrl

static QTabBar *tabsOf(const Control *c) {
    return static_cast<QTabBar *>(c->widget());
}

// setExpanding(false) keeps each tab as wide as its text instead of stretching the tabs over the
// bar.
QWidget *TabCtrl::createWidget(QWidget *parent) {
    auto *t = new QTabBar(parent);
    t->setDrawBase(true);
    t->setExpanding(false);
    // currentChanged fires for the program's changes too, and those are
    // silent (SetCurSel blocks the signal), so what reaches here is the user.
    QObject::connect(t, &QTabBar::currentChanged, t,
                     [this](int index) { notifyParent(Notify::SelChange, index); });
    return t;
}

void TabCtrl::afterCreate(const std::string &) {}

// Returns the index the tab bar used. Qt appends a tab whose index is out of range.
int TabCtrl::InsertItem(int index, const std::string &text) {
    QTabBar *t = tabsOf(this);
    if (!t)
        return -1;
    t->blockSignals(true);
    int at = t->insertTab(index, fromBytes(text));
    t->blockSignals(false);
    return at;
}

int TabCtrl::GetItemCount() const {
    QTabBar *t = tabsOf(this);
    return t ? t->count() : 0;
}

std::string TabCtrl::GetItemText(int index) const {
    QTabBar *t = tabsOf(this);
    return t ? toBytes(t->tabText(index)) : std::string();
}

// Removes tabs one at a time from the front, with signals blocked, so no SelChange fires as the
// current tab moves.
bool TabCtrl::DeleteAllItems() {
    QTabBar *t = tabsOf(this);
    if (!t)
        return false;
    t->blockSignals(true);
    while (t->count() > 0)
        t->removeTab(0);
    t->blockSignals(false);
    return true;
}

int TabCtrl::GetCurSel() const {
    QTabBar *t = tabsOf(this);
    return t ? t->currentIndex() : -1;
}

// Unlike the combo and the list, this returns the previously current tab. An index out of range
// changes nothing and returns -1.
int TabCtrl::SetCurSel(int index) {
    QTabBar *t = tabsOf(this);
    if (!t || index < 0 || index >= t->count())
        return -1;
    int previous = t->currentIndex();
    t->blockSignals(true);
    t->setCurrentIndex(index);
    t->blockSignals(false);
    return previous;
}

} // namespace ui
