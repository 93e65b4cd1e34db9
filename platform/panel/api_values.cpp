// Control values, attributes, list items and text boxes.
#include "panel/api_args.h"
#include "panel/control_base.h"
#include "panel/core.h"
#include "panel/list_kinds.h"
#include "panel/panel.h"

using panel::controlOf;
using panel::ItemsControl;
using panel::lookupError;
using panel::PanelControl;
using panel::Value;

namespace {

// Runs `action` on the list or ring after the checks every list function
// makes: the panel, the control, its kind and the caller's output pointer.

template <class Action> int onItems(int panel, int control, const void *output, Action &&action) {
    // The checks run in this order: a bad handle is reported before a wrong kind, and a wrong kind
    // before a null output pointer.
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    auto *items = dynamic_cast<ItemsControl *>(c);
    if (!items)
        return UIE_WRONG_CONTROL_KIND;
    if (!output)
        return UIE_NULL_POINTER;
    return action(*items);
}

} // namespace

// A control with data type 0 takes no value; the one variadic argument is read as the control's
// own type, so the caller passes int, double or char * to match.
int SetCtrlVal(int panel, int control, ...) {
    panel::ProgramCall call;
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    if (!c->dataType())
        return UIE_WRONG_CONTROL_KIND;
    va_list args;
    va_start(args, control);
    Value v = panel::readArg(args, c->dataType());
    va_end(args);
    return c->setValue(v);
}

// The output pointer comes as the first variadic argument, read as void *; nothing is written when
// getValue fails.
int GetCtrlVal(int panel, int control, ...) {
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    va_list args;
    va_start(args, control);
    void *out = va_arg(args, void *);
    va_end(args);
    if (!out)
        return UIE_NULL_POINTER;
    Value v;
    int rc = c->getValue(v);
    if (rc < 0)
        return rc;
    panel::writeOut(out, v);
    return 0;
}

// Lists and rings are emptied instead of set to a value; other controls get 0, 0.0 or empty text
// by their data type, and one with no data type is refused.
int DefaultCtrl(int panel, int control) {
    panel::ProgramCall call;
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    if (auto *items = dynamic_cast<ItemsControl *>(c)) {
        // The same call ClearListCtrl makes; it is skipped when the list is already empty.
        if (items->count() > 0)
            items->remove(0, -1);
        return 0;
    }
    switch (c->dataType()) {
    case VAL_INTEGER:
        return c->setValue(Value::ofInt(0));
    case VAL_DOUBLE:
        return c->setValue(Value::ofDouble(0));
    case VAL_STRING:
        return c->setValue(Value::ofString({}));
    default:
        return UIE_WRONG_CONTROL_KIND;
    }
}

int SetCtrlAttribute(int panel, int control, int attribute, ...) {
    panel::ProgramCall call;
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    // The control is passed here, so ATTR_CTRL_VAL and the range attributes take its data type,
    // and are refused when it has none.
    int type = panel::attributeType(attribute, c);
    if (type < 0)
        return UIE_BAD_ATTRIBUTE;
    va_list args;
    va_start(args, attribute);
    Value v = panel::readArg(args, type);
    va_end(args);
    return c->setAttribute(attribute, v);
}

int GetCtrlAttribute(int panel, int control, int attribute, void *value) {
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    if (!value)
        return UIE_NULL_POINTER;
    Value v;
    // The control's getAttribute answers generic attributes such as dimmed, visible and the text
    // lengths; a negative code leaves value untouched.
    int rc = c->getAttribute(attribute, v);
    if (rc < 0)
        return rc;
    panel::writeOut(value, v);
    return 0;
}

int GetCtrlIndex(int panel, int control, int *index) {
    // The comma expression writes the index and yields 0; onItems has already refused a null
    // index.
    return onItems(panel, control, index, [&](ItemsControl &items) { return *index = items.index(), 0; });
}

int SetCtrlIndex(int panel, int control, int index) {
    // Functions with no output of their own pass kNoOutput, so the null-pointer check in onItems
    // lets them through.
    return onItems(panel, control, panel::kNoOutput,
                   [&](ItemsControl &items) { return items.setIndex(index); });
}

int GetNumListItems(int panel, int control, int *count) {
    return onItems(panel, control, count, [&](ItemsControl &items) { return *count = items.count(), 0; });
}

// The va_list is started here but read inside the lambda, only after all checks pass, as the
// list's data type; on a failed check no argument is read. A null label becomes empty.
int InsertListItem(int panel, int control, int index, const char *label, ...) {
    va_list args;
    va_start(args, label);
    int rc = onItems(panel, control, panel::kNoOutput, [&](ItemsControl &items) {
        return items.insert(index, label ? label : "", panel::readArg(args, items.dataType()));
    });
    va_end(args);
    return rc;
}

// Same order as InsertListItem: checks first, then one argument read as the list's data type for
// the item at index.
int ReplaceListItem(int panel, int control, int index, const char *label, ...) {
    va_list args;
    va_start(args, label);
    int rc = onItems(panel, control, panel::kNoOutput, [&](ItemsControl &items) {
        return items.replace(index, label ? label : "", panel::readArg(args, items.dataType()));
    });
    va_end(args);
    return rc;
}

int DeleteListItem(int panel, int control, int index, int count) {
    return onItems(panel, control, panel::kNoOutput,
                   [&](ItemsControl &items) { return items.remove(index, count); });
}

int ClearListCtrl(int panel, int control) {
    return onItems(panel, control, panel::kNoOutput,
                   [&](ItemsControl &items) { return items.count() > 0 ? items.remove(0, -1) : 0; });
}

// label must have room for the text and its NUL; GetLabelLengthFromIndex gives the length without
// the NUL.
int GetLabelFromIndex(int panel, int control, int index, char *label) {
    return onItems(panel, control, label, [&](ItemsControl &items) {
        std::string text;
        int rc = items.label(index, text);
        if (rc == 0)
            panel::writeOut(label, Value::ofString(text));
        return rc;
    });
}

int GetLabelLengthFromIndex(int panel, int control, int index, int *length) {
    return onItems(panel, control, length, [&](ItemsControl &items) {
        std::string text;
        int rc = items.label(index, text);
        if (rc == 0)
            *length = int(text.size());
        return rc;
    });
}

int GetValueFromIndex(int panel, int control, int index, void *value) {
    return onItems(panel, control, value, [&](ItemsControl &items) {
        Value v;
        int rc = items.value(index, v);
        if (rc == 0)
            panel::writeOut(value, v);
        return rc;
    });
}

// Only text-valued items have a length: a numeric item gives UIE_WRONG_CONTROL_KIND even when the
// index is good.
int GetValueLengthFromIndex(int panel, int control, int index, int *length) {
    return onItems(panel, control, length, [&](ItemsControl &items) {
        Value v;
        int rc = items.value(index, v);
        if (rc == 0 && v.type != VAL_STRING)
            return int(UIE_WRONG_CONTROL_KIND);
        if (rc == 0)
            *length = int(v.s.size());
        return rc;
    });
}

// checked receives 1 or 0, and only when the index is good.
int IsListItemChecked(int panel, int control, int index, int *checked) {
    return onItems(panel, control, checked, [&](ItemsControl &items) {
        bool on = false;
        int rc = items.checked(index, on);
        if (rc == 0)
            *checked = on;
        return rc;
    });
}

int CheckListItem(int panel, int control, int index, int checked) {
    // Any nonzero checked marks the item.
    return onItems(panel, control, panel::kNoOutput,
                   [&](ItemsControl &items) { return items.setChecked(index, checked != 0); });
}

int GetNumCheckedItems(int panel, int control, int *count) {
    // checkedCount writes the number straight into the caller's count.
    return onItems(panel, control, count, [&](ItemsControl &items) { return items.checkedCount(*count); });
}

// A null text appends an empty line; no kind check is made here, the control goes to appendTextBox
// as it is.
int InsertTextBoxLine(int panel, int control, int, const char *text) {
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    return panel::appendTextBox(*c, text ? text : "");
}

// Only text boxes are reset: their whole content is replaced by text, a null text leaving them
// empty.
int ResetTextBox(int panel, int control, const char *text) {
    PanelControl *c = controlOf(panel, control);
    if (!c)
        return lookupError(panel);
    if (c->kind() != panel::Kind::TextBox)
        return UIE_WRONG_CONTROL_KIND;
    return c->setValue(Value::ofString(text ? text : ""));
}
