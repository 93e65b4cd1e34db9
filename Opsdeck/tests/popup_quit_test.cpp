// A context menu on the Piezo sheet's Set-point with a value typed in and no
// controller: the menu opens and closes with no box, the value goes when
// the focus leaves the field, and Quit ends the program's loop. Real clicks
// and keys, Qt's own boxes.
#include "opsdeck_fixture.h"
#include "testing/panel/popup_watch.h"

#include "panel/control_base.h"

#include <QLineEdit>

namespace {

TEST_F(OpsdeckTest, QuitEndsTheLoopAfterAContextMenuOnSetPoint) {
    start();
    ui::test::RealBoxes real;
    panel::testing::BoxCloser boxes;
    size_t boxesAtMenu = 99;
    panel::testing::PopupWatch menu([&](QWidget &popup) {
        boxesAtMenu = boxes.texts.size();
        panel::testing::pressInPopup(popup, Qt::Key_Escape);
    });
    auto *field = panel::controlOf(piezoPanel, PIEZO_SET_POINT)->widget()->findChild<QLineEdit *>();
    QString shownAfterMenu;
    size_t boxesAfterMenu = 99;
    EXPECT_EQ(panel::testing::runUserInterfaceWith([&] {
                  showSheet(piezoPanel);
                  panel::test::click(piezoPanel, PIEZO_SET_POINT);
                  ui::test::setText(win(piezoPanel), PIEZO_SET_POINT, "7");
                  panel::test::rightClick(piezoPanel, PIEZO_SET_POINT);
                  shownAfterMenu = field->text();
                  boxesAfterMenu = boxes.texts.size();
                  // Quit takes the focus from the field: its value goes and
                  // its box comes, taking the press with it; the user presses
                  // Quit again.
                  panel::test::click(mainPanel, MAIN_QUIT);
                  panel::test::click(mainPanel, MAIN_QUIT);
              }),
              0)
        << "Quit did not end the loop";
    EXPECT_TRUE(menu.seen);
    EXPECT_EQ(boxesAtMenu, 0u);
    EXPECT_EQ(boxesAfterMenu, 0u);
    EXPECT_EQ(shownAfterMenu, "7");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Set-point was not sent: the controller is not online."});
    EXPECT_EQ(intVal(piezoPanel, PIEZO_SET_POINT), 7);
}

} // namespace
