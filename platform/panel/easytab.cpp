// The tab control functions: a canvas becomes a tab control, sheets are
// loaded into it, the active sheet is read and set, tabs are dimmed.
#include "panel/api_args.h"
#include "panel/control_base.h"
#include "panel/panel.h"
#include "panel/panel_files.h"
#include "panel/panel_window.h"
#include "panel/tab_control.h"

using panel::core;
using panel::Panel;
using panel::TabControl;

namespace {

// Runs `action` on the tab control after the checks its functions make: the
// panel, the control, the attribute and the caller's output pointer.

template <class Action>
int onTab(int handle, int control, int attribute, int wanted, const void *output, Action &&action) {
    // Checks run in this order: panel, tab control, attribute, output pointer. A control that
    // exists but was never converted gives UIE_WRONG_CONTROL_KIND, an unknown id UIE_BAD_CONTROL.
    // Setters pass panel::kNoOutput in place of an output pointer.
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    TabControl *t = p->tab(control);
    if (!t)
        return p->control(control) ? UIE_WRONG_CONTROL_KIND : UIE_BAD_CONTROL;
    if (attribute != wanted)
        return UIE_BAD_ATTRIBUTE;
    if (!output)
        return UIE_NULL_POINTER;
    return action(*t);
}

// Reads the first variadic int; the caller owns va_start and va_end.
int firstVarArg(va_list &args) {
    return va_arg(args, int);
}

} // namespace

int EasyTab_ConvertFromCanvas(int handle, int canvas) {
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    panel::PanelControl *c = p->control(canvas);
    if (!c)
        return UIE_BAD_CONTROL;
    // A canvas that is already a tab control is refused, so converting twice fails the second
    // time.
    if (c->kind() != panel::Kind::Canvas || p->tab(canvas))
        return UIE_WRONG_CONTROL_KIND;
    p->tabs.push_back(std::make_unique<TabControl>(*c));
    return canvas;
}

int EasyTab_LoadPanels(int handle, int tabControl, int row, const char *fileName, ...) {
    Panel *owner = core().find(handle);
    TabControl *t = owner ? owner->tab(tabControl) : nullptr;
    if (!t)
        return !owner                       ? UIE_BAD_PANEL_HANDLE
               : owner->control(tabControl) ? UIE_WRONG_CONTROL_KIND
                                            : UIE_BAD_CONTROL;
    if (!fileName)
        return UIE_NULL_POINTER;
    // Only one row of tabs exists, so any other row number fails before anything is loaded.
    if (row != 1)
        return UIE_BAD_ATTRIBUTE_VALUE; // one row of tabs
    va_list args;
    va_start(args, fileName);
    int result = 0;
    // The variadic tail is pairs of panel id and int pointer, ending at panel id 0; for example
    // (5, &a, 7, &b, 0) loads two sheets. A null pointer just skips storing the handle. On the
    // first failed load the loop stops and returns that error, while sheets already loaded stay on
    // the tabs.
    for (;;) {
        int panelId = va_arg(args, int);
        if (panelId == 0)
            break;
        int *out = va_arg(args, int *);
        int sheet = panel::loadPanel(handle, t->pageArea(), nullptr, fileName, panelId);
        if (sheet < 0) {
            result = sheet;
            break;
        }
        if (out)
            *out = sheet;
        panel::Value title;
        // Each tab is captioned with the loaded panel's title.
        core().find(sheet)->getAttribute(ATTR_TITLE, title);
        t->addSheet(sheet, title.s);
    }
    va_end(args);
    return result;
}

int EasyTab_GetAttribute(int handle, int tabControl, int attribute, void *value) {
    return onTab(handle, tabControl, attribute, ATTR_EASY_TAB_ACTIVE_PANEL, value,
                 [&](TabControl &t) { return *static_cast<int *>(value) = t.active(), 0; });
}

int EasyTab_SetAttribute(int handle, int tabControl, int attribute, ...) {
    // Held so that what widgets report while the active sheet switches reaches no callback.
    panel::ProgramCall call;
    va_list args;
    va_start(args, attribute);
    int sheet = firstVarArg(args);
    va_end(args);
    return onTab(handle, tabControl, attribute, ATTR_EASY_TAB_ACTIVE_PANEL, panel::kNoOutput,
                 [&](TabControl &t) { return t.setActive(sheet); });
}

int EasyTab_SetTabAttribute(int handle, int tabControl, int sheet, int attribute, ...) {
    panel::ProgramCall call;
    va_list args;
    va_start(args, attribute);
    // Any nonzero value dims the tab.
    int on = firstVarArg(args);
    va_end(args);
    return onTab(handle, tabControl, attribute, ATTR_EASY_TAB_DIMMED, panel::kNoOutput,
                 [&](TabControl &t) { return t.setDimmed(sheet, on != 0); });
}

int EasyTab_GetTabAttribute(int handle, int tabControl, int sheet, int attribute, void *value) {
    return onTab(handle, tabControl, attribute, ATTR_EASY_TAB_DIMMED, value, [&](TabControl &t) {
        bool on = false;
        int rc = t.dimmed(sheet, on);
        // The output is written only when the tab control accepts the sheet.
        if (rc == 0)
            *static_cast<int *>(value) = on;
        return rc;
    });
}
