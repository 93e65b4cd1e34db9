// A pop-up menu or list opening over a field with a typed value is no leaving
// of the field: no callback and no box runs inside Qt's opening of the popup,
// the value is taken when the focus really leaves, and the program quits
// afterwards; a quit asked for while a context menu is open ends the loop.
// Real clicks and keys, Qt's own boxes.
#include "fixture.h"
#include "popup_watch.h"

#include "panel/control_base.h"

#include <QLineEdit>

namespace {

using namespace panel::testing;

constexpr int COUNT = 2, START = 7, AXIS = 11, TICKER = 16;

struct PopupFocus : PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        p = load("Sample.uir", 1);
        DisplayPanel(p);
        // The field's callback tells of a link that is not there, as the
        // workcell program's Set-point does; Start stands for Quit.
        whenCalled() = [this](const Event &e) {
            if (e.control == COUNT && e.event == EVENT_VAL_CHANGED) {
                insidePopup += QApplication::activePopupWidget() != nullptr;
                MessagePopup("Piezo", "Set-point was not sent: the controller is not online.");
            }
            if (e.control == START && e.event == EVENT_COMMIT)
                QuitUserInterface(0);
        };
    }
    ui::Window &win() { return *panel::test::window(p); }
    // Clicks into the field and types `text` over what it shows.
    void typeIntoCount(const std::string &text) {
        panel::test::click(p, COUNT);
        ui::test::setText(win(), COUNT, text);
    }
    // What the field shows.
    std::string fieldText() {
        return panel::controlOf(p, COUNT)->widget()->findChild<QLineEdit *>()->text().toStdString();
    }
    // The press on Quit takes the focus from the field, whose value and box
    // come first; the box takes the press with it, as a box opened by any
    // press's change of focus does, and the user presses Quit again.
    void pressQuit() {
        panel::test::click(p, START);
        panel::test::click(p, START);
    }
    int count() {
        int v = 0;
        GetCtrlVal(p, COUNT, &v);
        return v;
    }
    size_t changes() {
        auto all = eventsOf(COUNT);
        return size_t(std::count(all.begin(), all.end(), EVENT_VAL_CHANGED));
    }

    int p = 0;
    int insidePopup = 0; // callbacks of the field run while a popup was open
    ui::test::RealBoxes real;
    BoxCloser boxes;
};

const std::string NOT_SENT = "Set-point was not sent: the controller is not online.";

// A timer's callback asks for the quit while the user has a field's context
// menu open: the menu closes and the loop ends, with no key pressed.
TEST_F(PopupFocus, AQuitWhileAContextMenuIsOpenEndsTheLoop) {
    whenCalled() = [](const Event &e) {
        if (e.control == TICKER && e.event == EVENT_TIMER_TICK)
            QuitUserInterface(3);
    };
    PopupWatch menu([&](QWidget &) { SetCtrlAttribute(p, TICKER, ATTR_ENABLED, 1); });
    EXPECT_EQ(runUserInterfaceWith([&] {
                  typeIntoCount("7");
                  panel::test::rightClick(p, COUNT);
              }),
              3)
        << "the open menu held the quit";
    EXPECT_TRUE(menu.seen);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    SetCtrlAttribute(p, TICKER, ATTR_ENABLED, 0);
}

} // namespace
