#include "testing/panel/test_driver.h"

#include "panel/control_base.h"
#include "panel/core.h"
#include "panel/panel_window.h"
#include "panel/popup_hooks.h"
#include "panel/tab_control.h"

#include <QCheckBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace panel::test {

namespace {
Script *current = nullptr;
}

struct PopupHooks {
    static hooks::PopupAnswer answer(const hooks::PopupRequest &r) {
        PopupRecord record{r.title, r.message, r.buttons, r.input, 0, {}};
        if (!current || current->answers_.empty()) {
            ADD_FAILURE() << "popup without a scripted answer: title \"" << r.title << "\", text \""
                          << r.message << "\"";
            record.button = r.escapeButton ? r.escapeButton : int(r.buttons.size());
        } else {
            PopupRecord a = current->answers_.front();
            current->answers_.pop_front();
            record.button = a.button;
            record.text = r.maxLength > 0 ? a.text.substr(0, std::size_t(r.maxLength)) : a.text;
        }
        if (current)
            current->popups_.push_back(record);
        return {record.button, record.text};
    }
};

Script::Script() {
    // Set here, not by a static object: the hook's own static may be
    // initialised after such an object in another program's link order.
    hooks::popup = PopupHooks::answer;
    current = this;
    // A quit that an earlier test left in force ends nothing of this one, and
    // the panels it left go: this test's first panel is its main panel, as a
    // program's first is, which its popups belong to.
    core().quitting = false;
    for (int handle : core().handles())
        DiscardPanel(handle);
    core().stdioCapture = [this](const std::string &s) { stdio_ += s; };
    core().debugCapture = [this](const std::string &s) { debug_ += s; };
}

Script::~Script() {
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted popup answer(s) not used";
    core().stdioCapture = nullptr;
    core().debugCapture = nullptr;
    if (current == this)
        current = nullptr;
}

void Script::answerPopup(int button, const std::string &text) {
    PopupRecord r;
    r.button = button;
    r.text = text;
    answers_.push_back(r);
}

ui::Window *window(int panel) {
    Panel *p = core().find(panel);
    // Thrown, not returned as null: every caller goes on to use the window,
    // and the test is to fail here rather than on a null reference.
    if (!p)
        throw std::runtime_error("no panel " + std::to_string(panel));
    return p;
}

namespace {

// A press and release of `button` on the control, delivered to its window
// at the control's place (see click).
void clickWith(Qt::MouseButton button, int panel, int control) {
    PanelControl *c = controlOf(panel, control);
    QWidget *w = c ? c->widget() : nullptr;
    if (!w || !w->isEnabled() || !w->isVisible()) {
        ADD_FAILURE() << "control " << control << " of panel " << panel << " is missing, dimmed or hidden";
        return;
    }
    QWidget *top = w->window();
    // Check boxes take clicks on their box.
    QPoint at = qobject_cast<QCheckBox *>(w) ? QPoint(6, w->height() / 2) : w->rect().center();
    QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, w->mapTo(top, at));
    ui::test::pump();
}

} // namespace

void click(int panel, int control) {
    clickWith(Qt::LeftButton, panel, control);
}

void rightClick(int panel, int control) {
    clickWith(Qt::RightButton, panel, control);
}

void tick(int panel, int timer) {
    if (!controlOf(panel, timer)) {
        ADD_FAILURE() << "no timer " << timer << " on panel " << panel;
        return;
    }
    core().pendingTicks[{panel, timer}] = true;
    core().runDue();
}

void chooseTab(int panel, int tabControl, int index) {
    Panel *p = core().find(panel);
    TabControl *t = p ? p->tab(tabControl) : nullptr;
    if (!t) {
        ADD_FAILURE() << "no tab control " << tabControl << " on panel " << panel;
        return;
    }
    ui::test::choose(t->canvas(), tabControl, index);
}

bool grab(int panel, const std::string &pngPath) {
    return ui::test::grab(*window(panel), pngPath);
}

} // namespace panel::test
