// A pop-up menu or list opening over a field with a typed value is no leaving
// of the field: no callback and no box runs inside Qt's opening of the popup,
// the value is taken when the focus really leaves, and the program quits
// afterwards; a quit asked for while a context menu is open ends the loop and
// takes the typed value silently.
// Real clicks and keys, Qt's own boxes.
#include "fixture.h"
#include "testing/panel/popup_watch.h"

#include "panel/control_base.h"

#include <QLineEdit>

namespace {

using namespace panel::testing;

constexpr int COUNT = 2, START = 7, AXIS = 11, TICKER = 16;
const std::string NOT_SENT = "Set-point was not sent: the controller is not online.";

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
                MessagePopup("Piezo", NOT_SENT.c_str());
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

// The field's context menu opens with no callback and no box, and Escape
// closes it with the typed value still in the field, not yet taken. Quit
// takes the focus from the field: the value goes and its box comes, taking
// that press with it; closed with Return, Quit pressed again ends the loop.
TEST_F(PopupFocus, AContextMenuOnAFieldTakesNoValueAndTheProgramStillQuits) {
    size_t boxesAtMenu = 99, changesAtMenu = 99;
    PopupWatch menu([&](QWidget &popup) {
        boxesAtMenu = boxes.texts.size();
        changesAtMenu = changes();
        EXPECT_TRUE(qobject_cast<QMenu *>(&popup));
        pressInPopup(popup, Qt::Key_Escape);
    });
    std::string shownAfterMenu;
    size_t changesAfterMenu = 99;
    EXPECT_EQ(runUserInterfaceWith([&] {
                  typeIntoCount("7");
                  panel::test::rightClick(p, COUNT);
                  shownAfterMenu = fieldText();
                  changesAfterMenu = changes();
                  pressQuit();
              }),
              0)
        << "the loop did not end at Quit";
    EXPECT_TRUE(menu.seen);
    EXPECT_EQ(insidePopup, 0);
    EXPECT_EQ(boxesAtMenu, 0u);
    EXPECT_EQ(changesAtMenu, 0u);
    EXPECT_EQ(changesAfterMenu, 0u);
    EXPECT_EQ(shownAfterMenu, "7");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{NOT_SENT});
    EXPECT_EQ(changes(), 1u);
    EXPECT_EQ(count(), 7);
}

// A click on a ring takes the focus from the field before the ring's list
// opens: the field's value and its box come then, outside the list's
// opening; the list opens once the box is closed, Escape closes it, and Quit
// ends the loop.
TEST_F(PopupFocus, ARingsListOpensAfterTheFieldsBoxAndTheProgramStillQuits) {
    size_t boxesAtList = 99;
    PopupWatch list([&](QWidget &popup) {
        boxesAtList = boxes.texts.size();
        EXPECT_FALSE(qobject_cast<QMenu *>(&popup));
        pressInPopup(popup, Qt::Key_Escape);
    });
    EXPECT_EQ(runUserInterfaceWith([&] {
                  typeIntoCount("7");
                  panel::test::click(p, AXIS);
                  ui::test::pumpUntil([&] { return list.seen && !QApplication::activePopupWidget(); });
                  panel::test::click(p, START);
              }),
              0)
        << "the loop did not end at Quit";
    EXPECT_TRUE(list.seen);
    EXPECT_EQ(insidePopup, 0);
    EXPECT_EQ(boxesAtList, 1u);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{NOT_SENT});
    EXPECT_EQ(count(), 7);
    EXPECT_EQ(eventsOf(AXIS), (std::vector<int>{EVENT_LEFT_CLICK}));
}

// A timer's callback asks for the quit while the user has typed into a field
// without entering it, with the field's context menu open or not: the menu
// closes, the loop ends, and the field holds the typed value with no event
// and no box, as a field does that a program call takes the focus from.
TEST_F(PopupFocus, AQuitTakesTheTypedValueSilentlyAndEndsTheLoopEvenWithAContextMenuOpen) {
    whenCalled() = [](const Event &e) {
        if (e.control == TICKER && e.event == EVENT_TIMER_TICK)
            QuitUserInterface(3);
    };
    const struct {
        const char *name;
        bool menuOpen;
        int typed;
    } cases[] = {{"context menu open", true, 7}, {"no menu", false, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PopupWatch menu([&](QWidget &) { SetCtrlAttribute(p, TICKER, ATTR_ENABLED, 1); });
        EXPECT_EQ(runUserInterfaceWith([&] {
                      typeIntoCount(std::to_string(c.typed));
                      if (c.menuOpen)
                          panel::test::rightClick(p, COUNT);
                      else
                          SetCtrlAttribute(p, TICKER, ATTR_ENABLED, 1);
                  }),
                  3)
            << "the open menu held the quit";
        SetCtrlAttribute(p, TICKER, ATTR_ENABLED, 0);
        EXPECT_EQ(menu.seen, c.menuOpen);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(count(), c.typed);
    }
    EXPECT_EQ(changes(), 0u);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(insidePopup, 0);
}

} // namespace
