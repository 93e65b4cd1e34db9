// A paste into the panels' fields as a user makes it on a real X display:
// Ctrl+V, Shift+Insert, the middle button and the context menu into numeric
// fields, string fields and text boxes, from a text clipboard and a very
// large one; and the other ways text comes in, a drop and an input method.
// Each test runs alone on its own X server.
#include "fixture.h"

#include "testing/ui/test_display.h"

#include <QApplication>
#include <QClipboard>
#include <gmock/gmock.h>

namespace {

class PanelPaste : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = ui::test::useOwnXServer(); !why.empty())
            GTEST_SKIP() << why;
        panel::addPanelFolder(PANEL_TEST_DATA);
        RegisterCtrlCallback("Record", panel::testing::Record);
        RegisterCtrlCallback("Tick", panel::testing::Record);
        handle = LoadPanel(0, "Sample.uir", 1);
        ASSERT_GT(handle, 0) << LastPanelError();
        DisplayPanel(handle);
    }
    void TearDown() override {
        if (handle > 0)
            DiscardPanel(handle);
    }
    ui::Window &win() { return *panel::test::window(handle); }
    void pasteAllWays(int control) {
        ui::test::click(win(), control);
        ui::test::pressKey(win(), 'V', ui::ModCtrl);
        ui::test::pressKey(win(), ui::VK_INSERT, ui::ModShift);
        ui::test::middleClick(win(), control);
    }
    static void holdText(const QString &text) {
        QApplication::clipboard()->setText(text);
        QApplication::clipboard()->setText(text, QClipboard::Selection);
    }
    std::string shown(int control) { return ui::test::text(win(), control); }

    int handle = 0;
};

enum { COUNT = 2, SCALE = 3, LINE = 4, NOTES = 5 };

TEST_F(PanelPaste, AVeryLargeClipboardIsBoundedWhereTypingIs) {
    holdText(QString(10 * 1024 * 1024, QLatin1Char('7')));
    // How long such a paste takes is a benchmark's to measure.
    for (int control : {COUNT, SCALE})
        pasteAllWays(control);
    EXPECT_EQ(shown(COUNT), "5") << "no number of the range: as refused as typing it";
    pasteAllWays(LINE);
    EXPECT_EQ(shown(LINE), "abc777777777") << "the field's length, as typed";
}

// Whichever way text comes in, a field takes its first line in typed form,
// then checks it as it checks what is typed; a text box takes all of it.
TEST_F(PanelPaste, EveryWayInTakesWhatTypingWould) {
    using ui::test::TextWay;
    for (TextWay way : ui::test::kTextWays) {
        SCOPED_TRACE(ui::test::nameOf(way));
        SetCtrlVal(handle, LINE, "abc");
        ResetTextBox(handle, NOTES, "");
        ui::test::bringText(win(), LINE, way, QStringLiteral("12\u4e2dab\r\nLINE2 def\n"));
        EXPECT_EQ(shown(LINE), "abc12?ab");
        // Wherever the digit goes in, the number is in the field's range.
        SetCtrlVal(handle, COUNT, 1);
        ui::test::bringText(win(), COUNT, way, QStringLiteral("2\nLINE2 def\n"));
        if (way == TextWay::Drop) {
            EXPECT_EQ(shown(COUNT), "1") << "a numeric field takes no drop";
        } else {
            ui::test::pressKey(win(), ui::VK_RETURN);
            EXPECT_THAT(shown(COUNT), testing::AnyOf("12", "21"));
        }
        if (way == TextWay::InputMethod)
            continue; // a text box's input is its own
        ui::test::bringText(win(), NOTES, way, QStringLiteral("12ab\r\nLINE2 def\n"));
        EXPECT_EQ(shown(NOTES), "12ab\nLINE2 def\n");
    }
}

} // namespace
