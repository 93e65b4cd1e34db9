/*
 * Tests the panel library's popups, how its windows are placed, its stdio window and a few small
 * helpers, all on the PanelTest fixture. Most popups are answered by the fixture's `script`: a
 * test queues answers before each call, and the script keeps a record of each box, popup and file
 * dialog it answered, so a test checks both the return code and what was asked. To get Qt's real
 * dialog instead, a test saves panel::hooks::popup, sets it to null, answers the dialog through
 * ui::test::whenModalShown, and puts the hook back so later popups reach the script again.
 */
#include "fixture.h"
#include "panel/popup_hooks.h"
#include "testing/temp_folder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <fstream>
#include <ui/message_box.h>
#include <ui/types.h>

namespace panel::testing {
namespace {

using Popups = PanelTest;

// The main panel (the first loaded) opens centred on the screen, a page
// centred on it wherever the user moved it, and a popup belongs to it; a
// page shown before the main panel has a place centres on the screen.
TEST_F(Popups, PanelsAndPopupsOpenCentredOnTheMainPanel) {
    // The frame geometry includes the window's decorations, so this is the centre of the whole
    // window on screen.
    auto centre = [](int p) { return panel::test::window(p)->widget()->frameGeometry().center(); };
    // Centres count as equal within 4 pixels of Manhattan distance: an offset of (3, 1) passes and
    // (3, 2) fails.
    auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 4; };
    QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    // `main` is loaded first, which makes it the main panel, but `early` is displayed before it,
    // while the main panel has no place yet.
    int main = load("Sample.uir", 3);
    int early = load("Sample.uir", 2);
    DisplayPanel(early);
    EXPECT_TRUE(near(centre(early), screen)) << centre(early).x() << "," << centre(early).y();
    DisplayPanel(main);
    EXPECT_TRUE(near(centre(main), screen)) << centre(main).x() << "," << centre(main).y();

    // Pumping events lets the move take effect before the next panel works out where to open.
    panel::test::window(main)->widget()->move(200, 150); // the user moves it
    ui::test::pump();
    int page = load("Sample.uir", 2);
    DisplayPanel(page);
    EXPECT_TRUE(near(centre(page), centre(main))) << centre(page).x() << "," << centre(page).y();
    // `child` is made with a direct LoadPanel call, so it is added to the fixture's `loaded` list
    // by hand.
    int child = LoadPanel(page, "Sample.uir", 3);
    loaded.push_back(child);
    DisplayPanel(child);
    EXPECT_TRUE(near(centre(child), centre(page))) << centre(child).x() << "," << centre(child).y() << " "
                                                   << centre(page).x() << "," << centre(page).y();

    // The popup of our own too, as Qt shows it.
    auto scripted = panel::hooks::popup;
    // With the hook cleared, GenericMessagePopup opens Qt's dialog, which the handler below
    // measures and then closes.
    panel::hooks::popup = nullptr;
    QPoint popupCentre;
    ui::test::whenModalShown([&](QWidget &popup) {
        popupCentre = popup.frameGeometry().center();
        // Escape goes to the focused widget when there is one, and to the dialog itself otherwise.
        QTest::keyClick(popup.focusWidget() ? popup.focusWidget() : &popup, Qt::Key_Escape);
        return true;
    });
    // Escape presses the Escape button, which is VAL_GENERIC_POPUP_BTN3 here, so the call returns
    // 3.
    EXPECT_EQ(GenericMessagePopup("Home Filter Wheel", "Select wheel to home", "Home Main", "Home Aux",
                                  "Cancel", nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1,
                                  VAL_GENERIC_POPUP_BTN3),
              3);
    panel::hooks::popup = scripted;
    EXPECT_TRUE(near(popupCentre, centre(main))) << popupCentre.x() << "," << popupCentre.y();

    // The box's recorded owner shows which window it belongs to: the main panel's, and not the
    // page's or the child's that were opened later.
    script.answerBox(ui::IDOK);
    MessagePopup("Seq Status", "Sequence Error !!!");
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].owner, panel::test::window(main)->GetSafeHwnd());
}

// Queued answers are used in order: IDYES makes ConfirmPopup return 1, IDNO makes it return 0, and
// IDOK goes to MessagePopup, which returns 0.
TEST_F(Popups, MessageAndConfirmPopupsAreAnsweredByScript) {
    script.answerBox(ui::IDYES);
    script.answerBox(ui::IDNO);
    script.answerBox(ui::IDOK);
    EXPECT_EQ(ConfirmPopup("OpsDECK Delete", "Delete Selected Command?"), 1);
    EXPECT_EQ(ConfirmPopup("Load Script", "Append to existing script?"), 0);
    EXPECT_EQ(MessagePopup("Error", "Comport Not Available"), 0);
    ASSERT_EQ(script.boxes().size(), 3u);
    EXPECT_EQ(script.boxes()[0].text, "Delete Selected Command?");
    EXPECT_EQ(script.boxes()[0].buttons(), ui::MB_YESNO);
    EXPECT_EQ(script.boxes()[2].caption, "Error");
}

TEST_F(Popups, GenericPopupGivesTheButtonPressed) {
    // The script presses the second button, so the call returns GENERIC_MSG_BUTTON2; with a null
    // buffer the popup has no input field.
    script.answerPopup(2);
    int button = GenericMessagePopup("Error: Opening serial port.", "Invalid port number.", "Try Again",
                                     "Configure Port", "Quit", nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1,
                                     VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN3);
    EXPECT_EQ(button, GENERIC_MSG_BUTTON2);
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].buttons, (std::vector<std::string>{"Try Again", "Configure Port", "Quit"}));
    EXPECT_FALSE(script.popups()[0].input);
}

// The real dialog, without the script: Enter presses the Enter button and
// Escape the Escape button, and the input field keeps to its length.
TEST_F(Popups, TheGenericPopupAnswersEnterAndEscape) {
    auto scripted = panel::hooks::popup;
    panel::hooks::popup = nullptr;
    // The handler captures by value because it runs later, inside the modal loop. It types before
    // it grabs the dialog, so the saved picture shows the typed text.
    auto pressInModal = [](Qt::Key key, const char *typed, const std::string &png) {
        ui::test::whenModalShown([=](QWidget &modal) {
            if (typed)
                QTest::keyClicks(modal.focusWidget(), typed);
            if (!png.empty())
                modal.grab().save(QString::fromStdString(png));
            QTest::keyClick(modal.focusWidget() ? modal.focusWidget() : &modal, key);
            return true;
        });
    };
    TempFolder folder("panel");
    std::string png = folder.path("generic_popup.png");
    // The buffer holds 8 bytes but the field's length is 4, so of the nine typed digits only
    // "1234" is kept. Return presses the Enter button, BTN1, so the call returns 1.
    char typed[8] = {};
    pressInModal(Qt::Key_Return, "123456789", png);
    EXPECT_EQ(GenericMessagePopup("Error: Communicating to device", "System does not respond on port 1!",
                                  "Try Again", "Configure System", "Quit", typed, 4, 0,
                                  VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN3),
              1);
    EXPECT_STREQ(typed, "1234");
    pressInModal(Qt::Key_Escape, nullptr, {});
    EXPECT_EQ(GenericMessagePopup("Home Filter Wheel", "Select wheel to home", "Home Main", "Home Aux",
                                  "Cancel", nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1,
                                  VAL_GENERIC_POPUP_BTN3),
              3);
    panel::hooks::popup = scripted;
    // A readable picture with a width shows that the real dialog was drawn.
    EXPECT_TRUE(QPixmap(QString::fromStdString(png)).width() > 0);
}

// A popup whose panel goes while it is open (a callback of the program
// discards it) goes with the panel's window and answers as its Escape
// button; it was freed twice.
TEST_F(Popups, APopupWhosePanelGoesWhileItIsOpenGoesWithIt) {
    auto scripted = panel::hooks::popup;
    panel::hooks::popup = nullptr;
    int main = LoadPanel(0, "Sample.uir", 3);
    ASSERT_GT(main, 0);
    DisplayPanel(main);
    bool discarded = false;
    // The handler discards the popup's own panel while the dialog is modal; the dialog goes with
    // the panel and answers as its Escape button, BTN3, which is 3.
    ui::test::whenModalShown([&](QWidget &) {
        discarded = DiscardPanel(main) == 0;
        return true;
    });
    char typed[8] = "old";
    EXPECT_EQ(GenericMessagePopup("Home Filter Wheel", "Select wheel to home", "Home Main", "Home Aux",
                                  "Cancel", typed, 4, 0, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1,
                                  VAL_GENERIC_POPUP_BTN3),
              3);
    EXPECT_TRUE(discarded);
    panel::hooks::popup = scripted;
}

TEST_F(Popups, PromptKeepsToItsLengthAndCancelLeavesNothing) {
    char answer[8] = "old";
    // Nine digits go in with a length of 5, so "12345" is kept in the 8-byte buffer. The second
    // answer presses button 2, the cancel, which returns UIE_USER_CANCEL and empties the buffer.
    script.answerPopup(1, "123456789");
    EXPECT_EQ(PromptPopup("Change Device number", "Enter new device number.", answer, 5), 0);
    EXPECT_STREQ(answer, "12345");
    script.answerPopup(2, "17");
    EXPECT_EQ(PromptPopup("Change Device number", "Enter new device number.", answer, 5), UIE_USER_CANCEL);
    EXPECT_STREQ(answer, "");
}

TEST_F(Popups, FileSelectionTellsExistingFromNewFiles) {
    TempFolder files("panel");
    const std::string &folder = files.path();
    // Only old.ovx is created, so new.ovx counts as a new file. A cancelled dialog returns
    // VAL_NO_FILE_SELECTED and empties `path`.
    std::ofstream(folder + "/old.ovx") << "cnt 0\n";
    char path[MAX_PATHNAME_LEN];
    script.answerFile(folder + "/old.ovx");
    EXPECT_EQ(FileSelectPopup("", "*.ovx", "", "Load File", VAL_LOAD_BUTTON, 0, 0, 1, 1, path),
              VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(std::string(path), folder + "/old.ovx");
    script.answerFile(folder + "/new.ovx");
    EXPECT_EQ(FileSelectPopup("", "*.ovx", "", "Save File", VAL_SAVE_BUTTON, 0, 0, 1, 1, path),
              VAL_NEW_FILE_SELECTED);
    script.cancelFile();
    EXPECT_EQ(FileSelectPopup("", "*.ovx", "", "Save File", VAL_SAVE_BUTTON, 0, 0, 1, 1, path),
              VAL_NO_FILE_SELECTED);
    EXPECT_STREQ(path, "");
    ASSERT_EQ(script.fileDialogs().size(), 3u);
    EXPECT_EQ(script.fileDialogs()[0].title, "Load File");
    EXPECT_TRUE(script.fileDialogs()[0].open);
    EXPECT_FALSE(script.fileDialogs()[1].open);
}

// Looks among the top-level widgets for the window with this title. qobject_cast gives null if
// that widget is not a QPlainTextEdit, and the function returns null if no such window exists.
QPlainTextEdit *stdioWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Standard Input/Output")
            return qobject_cast<QPlainTextEdit *>(w);
    return nullptr;
}

TEST_F(Popups, PrintfGoesToTheWindowAndDebugOutputDoesNot) {
    // Cls empties the window first, so only this test's output is compared.
    Cls();
    StdioPrintf("recv=%s\n", "OK");
    // Debug output goes only to the script's debug record; the window shows the StdioPrintf line
    // alone.
    DebugPrintf("SEND [%s]\n", "VER\r");
    EXPECT_EQ(script.stdio(), "recv=OK\n");
    EXPECT_EQ(script.debug(), "SEND [VER\r]\n");
    QPlainTextEdit *w = stdioWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->toPlainText().toStdString(), "recv=OK\n");
}

TEST_F(Popups, TheStandardIOWindowDropsItsOldestLines) {
    Cls();
    for (int i = 0; i < STDIO_WINDOW_LINES + 5; ++i)
        StdioPrintf("line %d\n", i);
    QPlainTextEdit *w = stdioWindow();
    ASSERT_TRUE(w);
    EXPECT_LE(w->blockCount(), STDIO_WINDOW_LINES);
    EXPECT_EQ(w->toPlainText().left(8).toStdString(), "line 6\nl");
}

// The rotation correction turns (1000, 0) by a quarter turn.
TEST_F(Popups, PolarAndRectangularFormsConvert) {
    double magnitude = 0, phase = 0, x = 0, y = 0;
    ASSERT_EQ(ToPolar(1000, 0, &magnitude, &phase), 0);
    // 2π·15000/60000 is π/2, a quarter turn. The int() truncation turns the tiny x that cos(π/2)
    // leaves in floating point into 0.
    ASSERT_EQ(ToRect(magnitude, phase + 2 * M_PI * 15000 / 60000, &x, &y), 0);
    EXPECT_EQ(int(x), 0);
    EXPECT_EQ(int(y), 1000);
    // (-3, -4) has magnitude 5. Its phase is atan2(-4, -3), about -2.2143 rad, a negative angle in
    // the third quadrant.
    ToPolar(-3, -4, &magnitude, &phase);
    EXPECT_DOUBLE_EQ(magnitude, 5);
    EXPECT_NEAR(phase, -2.2142974, 1e-6);
    // A null magnitude pointer is refused with UIE_NULL_POINTER.
    EXPECT_EQ(ToPolar(1, 1, nullptr, &phase), UIE_NULL_POINTER);
}

TEST_F(Popups, BeepSoundsTheSysBell) {
    // The recorded beeps are cleared first, so a single Beep must leave exactly one.
    sys::test::clearBeeps();
    Beep();
    EXPECT_EQ(sys::test::beeps().size(), 1u);
}

} // namespace
} // namespace panel::testing
