// Panels: loading, showing, popups, discarding, attributes; callbacks by name.
#include "panel/api_args.h"
#include "panel/core.h"
#include "panel/panel.h"
#include "panel/panel_files.h"
#include "panel/panel_window.h"
#include "panel/placement.h"

#include <ui/application.h>
#include <ui/window_impl.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <filesystem>

using panel::core;
using panel::Panel;

namespace {

// Shows a panel's window, in its first place the first time, and brings it
// to the front (the offscreen platform has no front).
void bringToFront(Panel &p) {
    // w is the top-level window holding p's widget; first-show placement applies only when that
    // window belongs to a Panel.
    QWidget *w = p.widget()->window();
    if (Panel *top = dynamic_cast<Panel *>(ui::windowOf(w)))
        panel::placeOnFirstShow(*top);
    w->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    w->activateWindow();
}

std::vector<int> &popups() {
    return core().popups;
}

} // namespace

// An unknown code gives an empty string, never null.
const char *GetUILErrorString(int code) {
    switch (code) {
    case UIE_NO_ERROR:
        return "No error.";
    case UIE_FILE_NOT_FOUND:
        return "Panel file not found.";
    case UIE_BAD_FILE_FORMAT:
        return "The panel file is malformed.";
    case UIE_PANEL_NOT_FOUND:
        return "The panel file has no such panel.";
    case UIE_CALLBACK_NOT_REGISTERED:
        return "The panel file names a callback that is not registered.";
    case UIE_BAD_PANEL_HANDLE:
        return "The panel handle is not valid.";
    case UIE_BAD_CONTROL:
        return "The panel has no such control.";
    case UIE_BAD_ATTRIBUTE:
        return "The attribute does not apply.";
    case UIE_BAD_ATTRIBUTE_VALUE:
        return "The attribute value is not valid.";
    case UIE_INDEX_OUT_OF_RANGE:
        return "The index is out of range.";
    case UIE_WRONG_CONTROL_KIND:
        return "The function does not apply to this kind of control.";
    case UIE_NOT_ALLOWED:
        return "The operation is not allowed now.";
    case UIE_NULL_POINTER:
        return "A required pointer is null.";
    case UIE_USER_CANCEL:
        return "Cancelled by the user.";
    case UIE_NO_DISPLAY:
        return "There is no display to show panels on.";
    case UIE_VALUE_UNKNOWN:
        return "The control shows no value.";
    default:
        return "";
    }
}

// The pointer stays valid only until lastError next changes.
const char *LastPanelError(void) {
    return core().lastError.c_str();
}

int RegisterCtrlCallback(const char *name, CtrlCallbackPtr callback) {
    if (!name || !callback)
        return UIE_NULL_POINTER;
    // A second registration under the same name replaces the first.
    core().callbacks[name] = callback;
    return 0;
}

int InitPanelRunTime(int argc, char *argv[]) {
    core(); // the run-time's start, from which Timer counts
    // Without a usable argv[0] the GNU short program name is used; only the file-name part is
    // passed on.
    const char *program = argc > 0 && argv && argv[0] ? argv[0] : program_invocation_short_name;
    if (!ui::displayAvailable(std::filesystem::path(program).filename().string()))
        return UIE_NO_DISPLAY;
    return 0;
}

// Parent 0 loads a top-level panel; otherwise the parent handle must exist and its widget owns the
// new panel. The loader's result is returned unchanged.
int LoadPanel(int parentPanel, const char *fileName, int panelId) {
    if (!fileName)
        return UIE_NULL_POINTER;
    QWidget *owner = nullptr;
    if (parentPanel != 0) {
        Panel *parent = core().find(parentPanel);
        if (!parent)
            return UIE_BAD_PANEL_HANDLE;
        owner = parent->widget();
    }
    return panel::loadPanel(parentPanel, nullptr, owner, fileName, panelId);
}

int DisplayPanel(int handle) {
    panel::ProgramCall call;
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    QWidget *w = p->widget();
    // A window shown while a popup panel is installed belongs to that popup,
    // as one installed later would: it stays above it and takes input.
    Panel *top = popups().empty() ? nullptr : core().find(popups().back());
    // Only a top-level window that is neither the popup itself nor an ancestor of it is tied to
    // the topmost popup.
    if (w->isWindow() && top && top != p && !w->isAncestorOf(top->widget())) {
        w->winId(); // the window exists before it is shown, so that it opens above the popup
        top->widget()->winId();
        w->windowHandle()->setTransientParent(top->widget()->windowHandle());
    }
    bringToFront(*p);
    return 0;
}

int HidePanel(int handle) {
    panel::ProgramCall call;
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    p->widget()->hide();
    return 0;
}

int DiscardPanel(int handle) {
    panel::ProgramCall call;
    return core().discard(handle) ? 0 : UIE_BAD_PANEL_HANDLE;
}

int SetActivePanel(int handle) {
    panel::ProgramCall call;
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    bringToFront(*p);
    return 0;
}

int GetActivePanel(void) {
    // Compared with each panel's own widget, so a panel embedded in another is not reported; 0
    // when no panel's window is active.
    QWidget *active = QApplication::activeWindow();
    for (int h : core().handles())
        if (Panel *p = core().find(h); p && p->widget() == active)
            return h;
    return 0;
}

int InstallPopup(int handle) {
    panel::ProgramCall call;
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    QWidget *w = p->widget();
    // Only a top-level window can be made modal; an embedded panel is refused.
    if (!w->isWindow())
        return UIE_NOT_ALLOWED;
    // Modality applies when the window is shown.
    w->hide();
    w->setWindowModality(Qt::ApplicationModal);
    bringToFront(*p);
    // Installing an installed popup again moves it to the top of the stack instead of listing it
    // twice.
    std::erase(popups(), handle);
    popups().push_back(handle);
    p->popup = true;
    return 0;
}

// A nonzero all pops every popup, otherwise just the top one; a handle whose panel is gone is
// still popped, and an empty stack is refused.
int RemovePopup(int all) {
    panel::ProgramCall call;
    if (popups().empty())
        return UIE_NOT_ALLOWED;
    do {
        int handle = popups().back();
        popups().pop_back();
        if (Panel *p = core().find(handle)) {
            p->popup = false;
            p->widget()->hide();
            p->widget()->setWindowModality(Qt::NonModal);
        }
    } while (all && !popups().empty());
    return 0;
}

int SetPanelAttribute(int handle, int attribute, ...) {
    panel::ProgramCall call;
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    // With no control given, ATTR_CTRL_VAL and the range attributes type as -1 and are refused for
    // panels.
    int type = panel::attributeType(attribute, nullptr);
    if (type < 0)
        return UIE_BAD_ATTRIBUTE;
    va_list args;
    va_start(args, attribute);
    // Exactly one variadic argument is read, as the type the attribute carries.
    panel::Value v = panel::readArg(args, type);
    va_end(args);
    // Placed before the window turns visible, as DisplayPanel does on a first show.
    if (attribute == ATTR_VISIBLE && v.i != 0)
        panel::placeOnFirstShow(*p);
    return p->setAttribute(attribute, v);
}

int GetPanelAttribute(int handle, int attribute, void *value) {
    Panel *p = core().find(handle);
    if (!p)
        return UIE_BAD_PANEL_HANDLE;
    if (!value)
        return UIE_NULL_POINTER;
    panel::Value v;
    int rc = p->getAttribute(attribute, v);
    // A negative code is returned before anything is written to the caller's memory.
    if (rc < 0)
        return rc;
    // For text the caller's buffer must hold the text and its NUL.
    panel::writeOut(value, v);
    return 0;
}
