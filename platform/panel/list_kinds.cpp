/*
 * Implements ring controls over a combo box, and list boxes and checked list boxes over a list
 * widget, each keeping a vector of item values parallel to the widget's rows. ItemsBase holds that
 * vector and maps values to indexes and back; every insert, remove and replace changes widget and
 * vector together so they stay the same length. Changes the program makes block the widget's
 * signals, so only the user's actions raise events. The checked-state defaults on ItemsControl
 * reject every kind; ListControl overrides them and still rejects plain lists. makeItemsControl
 * returns a ring for Kind::Ring and a list for every other kind.
 */
#include "panel/list_kinds.h"

#include <ui/keys.h>
#include <ui/text_codec.h>

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace panel {

int ItemsControl::checked(int, bool &) const {
    return UIE_WRONG_CONTROL_KIND;
}
int ItemsControl::setChecked(int, bool) {
    return UIE_WRONG_CONTROL_KIND;
}
int ItemsControl::checkedCount(int &) const {
    return UIE_WRONG_CONTROL_KIND;
}

namespace {

// What rings and lists share: the values beside the widget's labels, and
// the value a description gives an item.
class ItemsBase : public ItemsControl {
public:
    int setValue(const Value &v) override {
        // The first item whose value equals v is selected; equality compares type as well, so
        // VAL_INTEGER 2 never matches VAL_DOUBLE 2. With no match the selection stays as it was.
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (values_[i] == v)
                return setIndex(int(i));
        return UIE_BAD_ATTRIBUTE_VALUE;
    }
    // With no current item index() is -1, so this returns UIE_INDEX_OUT_OF_RANGE.
    int getValue(Value &v) const override { return value(index(), v); }
    int value(int index, Value &out) const override {
        if (index < 0 || index >= int(values_.size()))
            return UIE_INDEX_OUT_OF_RANGE;
        out = values_[std::size_t(index)];
        return 0;
    }

protected:
    Value itemValue(const ItemDef &item, int index) const {
        // An item without a value gets its label for a string control and its position otherwise:
        // the third such item of an integer ring gets 2. A given value is converted to the
        // control's data type.
        if (!item.value)
            return dataType_ == VAL_STRING   ? Value::ofString(item.label)
                   : dataType_ == VAL_DOUBLE ? Value::ofDouble(index)
                                             : Value::ofInt(index);
        if (dataType_ == VAL_STRING)
            return Value::ofString(item.value->s);
        if (dataType_ == VAL_DOUBLE)
            return Value::ofDouble(item.value->number());
        return Value::ofInt(int(item.value->i));
    }
    // -1 and count() both mean the end.
    int insertPlace(int index) const {
        // With 3 items, 3 and -1 both append, while 4 or -2 give -2, which callers report as out
        // of range.
        if (index == -1)
            return count();
        return index < 0 || index > count() ? -2 : index;
    }
    // The number of items from `index` that a delete of `n` takes: to the
    // end for -1 or a count past it; -1 for an index outside the items.
    int span(int index, int n) const {
        // With 5 items, index 3 and n 10 or -1 both give 2; n 0 gives 0, a delete of nothing that
        // still succeeds.
        if (index < 0 || index >= count() || n < -1)
            return -1;
        int left = count() - index;
        return n == -1 || n > left ? left : n;
    }
    std::vector<Value> values_;
};

class RingControl : public ItemsBase {
public:
    void configure(const ControlDef &def) override {
        ItemsBase::configure(def);
        if (def.attr("width"))
            combo()->setMinimumWidth(charsWide(int(def.integer("width", 10))));
        for (std::size_t i = 0; i < def.items.size(); ++i)
            insert(-1, def.items[i].label, itemValue(def.items[i], int(i)));
        if (def.attr("value"))
            setIndex(int(def.integer("value", 0)));
        // shown_ holds the index last reported, so picking the item already shown raises no event.
        shown_ = combo()->currentIndex();
        QObject::connect(combo(), &QComboBox::activated, [this](int i) {
            if (i == shown_)
                return;
            shown_ = i;
            // Saved because the value-changed callback may discard the panel or replace the
            // control; the commit goes out only if the same control is still at that handle and
            // id.
            int handle = panelHandle(), id = GetDlgCtrlID();
            raise(EVENT_VAL_CHANGED);
            if (controlOf(handle, id) == this)
                raise(EVENT_COMMIT);
        });
    }
    std::string GetWindowText() const override { return ui::toBytes(combo()->currentText()); }
    int count() const override { return combo()->count(); }
    int index() const override { return combo()->currentIndex(); }
    int setIndex(int index) override {
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(combo());
        combo()->setCurrentIndex(index);
        shown_ = index;
        return 0;
    }
    int insert(int index, const std::string &label, const Value &value) override {
        int at = insertPlace(index);
        if (at < 0)
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(combo());
        combo()->insertItem(at, ui::fromBytes(label));
        values_.insert(values_.begin() + at, value);
        // Resynced because inserting into an empty combo box makes its first item current without
        // a signal.
        shown_ = combo()->currentIndex();
        return 0;
    }
    int remove(int index, int n) override {
        n = span(index, n);
        if (n < 0)
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(combo());
        // Removing at the same index n times takes n consecutive rows, since each removal moves
        // the rest up.
        for (int i = 0; i < n; ++i)
            combo()->removeItem(index);
        values_.erase(values_.begin() + index, values_.begin() + index + n);
        shown_ = combo()->currentIndex();
        return 0;
    }
    int replace(int index, const std::string &label, const Value &value) override {
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        combo()->setItemText(index, ui::fromBytes(label));
        values_[std::size_t(index)] = value;
        return 0;
    }
    int label(int index, std::string &out) const override {
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        out = ui::toBytes(combo()->itemText(index));
        return 0;
    }

protected:
    QWidget *createWidget(QWidget *parent) override { return new QComboBox(parent); }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
    int shown_ = -1;
};

// List boxes and checked list boxes. A click moves the current line first;
// the left click event comes after, so its callback reads the clicked line.
class ListControl : public ItemsBase {
public:
    void configure(const ControlDef &def) override {
        ItemsBase::configure(def);
        // Only a checked list box gets check boxes on its items.
        checkable_ = def.kind == Kind::CheckList;
        list()->setMinimumWidth(charsWide(int(def.integer("width", 24))));
        list()->setMinimumHeight(linesHigh(int(def.integer("lines", 6))));
        for (std::size_t i = 0; i < def.items.size(); ++i) {
            insert(-1, def.items[i].label, itemValue(def.items[i], int(i)));
            // Set after the insert, which always starts an item unchecked.
            if (checkable_ && def.items[i].checked)
                setChecked(int(i), true);
        }
        // Both a move of the current row and a toggled check raise value-changed; a double click
        // commits.
        QObject::connect(list(), &QListWidget::currentRowChanged, [this](int) { raise(EVENT_VAL_CHANGED); });
        QObject::connect(list(), &QListWidget::itemChanged,
                         [this](QListWidgetItem *) { raise(EVENT_VAL_CHANGED); });
        QObject::connect(list(), &QListWidget::itemDoubleClicked,
                         [this](QListWidgetItem *) { raise(EVENT_COMMIT); });
    }
    void OnKeyDown(unsigned vk) override {
        // Saved before the base handles the key, since that may run callbacks that discard the
        // control; Enter commits only if it is still there.
        int handle = panelHandle(), id = GetDlgCtrlID();
        ItemsBase::OnKeyDown(vk);
        if (vk == ui::VK_RETURN && controlOf(handle, id) == this)
            raise(EVENT_COMMIT);
    }
    int count() const override { return list()->count(); }
    int index() const override { return list()->currentRow(); }
    int setIndex(int index) override {
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(list());
        list()->setCurrentRow(index);
        return 0;
    }
    int insert(int index, const std::string &text, const Value &value) override {
        int at = insertPlace(index);
        if (at < 0)
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(list());
        auto *item = new QListWidgetItem(ui::fromBytes(text));
        if (checkable_) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        list()->insertItem(at, item);
        values_.insert(values_.begin() + at, value);
        // The first item inserted into an empty list becomes current, so a non-empty list keeps a
        // current row.
        if (list()->currentRow() < 0)
            list()->setCurrentRow(0);
        return 0;
    }
    int remove(int index, int n) override {
        n = span(index, n);
        if (n < 0)
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(list());
        // takeItem hands the item to the caller, so it is deleted here.
        for (int i = 0; i < n; ++i)
            delete list()->takeItem(index);
        values_.erase(values_.begin() + index, values_.begin() + index + n);
        return 0;
    }
    int replace(int index, const std::string &text, const Value &value) override {
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(list());
        list()->item(index)->setText(ui::fromBytes(text));
        values_[std::size_t(index)] = value;
        return 0;
    }
    int label(int index, std::string &out) const override {
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        out = ui::toBytes(list()->item(index)->text());
        return 0;
    }
    int checked(int index, bool &out) const override {
        if (!checkable_)
            return UIE_WRONG_CONTROL_KIND;
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        out = list()->item(index)->checkState() == Qt::Checked;
        return 0;
    }
    int setChecked(int index, bool on) override {
        if (!checkable_)
            return UIE_WRONG_CONTROL_KIND;
        if (index < 0 || index >= count())
            return UIE_INDEX_OUT_OF_RANGE;
        QSignalBlocker block(list());
        list()->item(index)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        return 0;
    }
    int checkedCount(int &out) const override {
        if (!checkable_)
            return UIE_WRONG_CONTROL_KIND;
        out = 0;
        // Each checked item adds 1 through the bool-to-int conversion.
        for (int i = 0; i < count(); ++i)
            out += list()->item(i)->checkState() == Qt::Checked;
        return 0;
    }

protected:
    QWidget *createWidget(QWidget *parent) override { return new QListWidget(parent); }

private:
    QListWidget *list() const { return static_cast<QListWidget *>(widget()); }
    bool checkable_ = false;
};

} // namespace

std::unique_ptr<PanelControl> makeItemsControl(const ControlDef &def) {
    // Every kind other than Ring, CheckList included, gets a ListControl, which reads the kind
    // again in configure.
    if (def.kind == Kind::Ring)
        return std::make_unique<RingControl>();
    return std::make_unique<ListControl>();
}

} // namespace panel
