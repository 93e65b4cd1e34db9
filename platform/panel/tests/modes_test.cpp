// Control modes: controls that commit, controls whose value the user sets
// without committing, and indicators that take no input.
#include "fixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <ui/keys.h>

namespace panel::testing {
namespace {

using Modes = PanelTest;

enum { PAGE_WHEEL = 2, PAGE_TEST = 3, PAGE_DWELL = 4, PAGE_NAME = 5, PAGE_START = 9 };
const int kIndicators[] = {6, 7, 8, 10, 11}; // numeric, string, toggle, ring, LED
const int PAGE_POSITION = 6;

// A page waiting for "the next commit" on it stays open while the user sets
// its toggle, ring, numeric and string; the button ends the wait.
TEST_F(Modes, APageWaitingForItsButtonStaysOpenWhileTheUserSetsItsValues) {
    int p = load("Sample.uir", 5);
    DisplayPanel(p);
    ui::Window &w = *panel::test::window(p);
    QTimer::singleShot(0, [&] {
        ui::test::click(w, PAGE_WHEEL);
        ui::test::choose(w, PAGE_TEST, 1);
        ui::test::setText(w, PAGE_DWELL, "42\r");
        ui::test::setText(w, PAGE_NAME, "run\r");
        ui::test::click(w, PAGE_START);
    });
    int where = 0, what = 0;
    ASSERT_EQ(GetUserEvent(1, &where, &what), EVENT_COMMIT);
    EXPECT_EQ(where, p);
    EXPECT_EQ(what, PAGE_START);

    int on = 0, test = 0, dwell = 0;
    char name[16] = "";
    GetCtrlVal(p, PAGE_WHEEL, &on);
    GetCtrlVal(p, PAGE_TEST, &test);
    GetCtrlVal(p, PAGE_DWELL, &dwell);
    GetCtrlVal(p, PAGE_NAME, name);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(test, 2);
    EXPECT_EQ(dwell, 42);
    EXPECT_STREQ(name, "run");
    // Their callbacks still hear of the changes, never of a commit.
    for (int id : {PAGE_WHEEL, PAGE_TEST, PAGE_DWELL, PAGE_NAME}) {
        std::vector<int> seen = eventsOf(id);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), EVENT_VAL_CHANGED), 1) << id;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), EVENT_COMMIT), 0) << id;
    }
    EXPECT_EQ(eventsOf(PAGE_START), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

// Indicators show what the program sets: clicks, keys and the wheel change
// nothing and reach no callback, and Tab passes them by.
TEST_F(Modes, IndicatorsTakeNoInput) {
    int p = load("Sample.uir", 5);
    DisplayPanel(p);
    ui::Window &w = *panel::test::window(p);
    for (int id : kIndicators) {
        SCOPED_TRACE(id);
        std::string before = ui::test::text(w, id);
        ui::test::click(w, id);
        ui::test::doubleClick(w, id);
        ui::test::rightClick(w, id);
        ui::test::type(w, id, "9\r");
        ui::test::pressKey(w, ui::VK_UP);
        EXPECT_EQ(ui::test::text(w, id), before);
        EXPECT_TRUE(ui::test::enabled(w, id)) << "drawn dimmed";
        QWidget *widget = w.GetDlgItem(id)->widget();
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
        for (QWidget *inner : widget->findChildren<QWidget *>())
            EXPECT_EQ(inner->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_TRUE(events().empty());
    auto *position = qobject_cast<QAbstractSpinBox *>(w.GetDlgItem(PAGE_POSITION)->widget());
    ASSERT_TRUE(position);
    EXPECT_TRUE(position->isReadOnly());
    EXPECT_EQ(position->buttonSymbols(), QAbstractSpinBox::NoButtons);

    // The program still sets them.
    EXPECT_EQ(SetCtrlVal(p, PAGE_POSITION, -5), 0);
    EXPECT_EQ(ui::test::text(w, PAGE_POSITION), "-5");

    // Tab from the string goes on to the next control that takes input.
    w.GetDlgItem(PAGE_NAME)->SetFocus();
    for (int i = 0; i < 6; ++i) {
        ui::test::pressKey(w, ui::VK_TAB);
        QWidget *focus = w.widget()->focusWidget();
        ASSERT_TRUE(focus);
        for (int id : kIndicators) {
            QWidget *indicator = w.GetDlgItem(id)->widget();
            EXPECT_FALSE(focus == indicator || indicator->isAncestorOf(focus)) << "Tab reached " << id;
        }
    }
}

} // namespace
} // namespace panel::testing
