// The rich edit as the logs and terminals use it: coloured inserts, line
// breaks in every form, line queries and the Windows-1252 bytes.
#include "ui/frame.h"
#include "ui/rich_edit.h"
#include "testing/ui/test_driver.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Three distinct colours, so that each insert in a test can be told apart in colorRuns().
constexpr ui::Color kRed = ui::rgb(255, 0, 0);
constexpr ui::Color kGreen = ui::rgb(0, 128, 0);
constexpr ui::Color kNavy = ui::rgb(0, 0, 128);

// Each test gets a new 400x300 frame with edit id 2000 filling its client area. Both creations are
// asserted, so a failed window stops the test before any edit call.
class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(0, 0, 400, 300)));
        // Id 2000 is how ui::test::type() and ui::test::text() reach this control through the
        // frame.
        ASSERT_TRUE(edit.Create(&frame, 2000, frame.GetClientRect(), ui::HScroll | ui::VScroll));
        frame.ShowWindow(ui::SW_SHOW);
    }
    ui::Frame frame;
    ui::RichEdit edit;
};

TEST_F(RichEditTest, EveryLineEndFormIsOneBreakAndReadsBackAsCR) {
    edit.insertText("a\rb\nc\r\nd", kRed, ui::RichEdit::At::End);
    EXPECT_EQ(edit.GetLineCount(), 4);
    EXPECT_EQ(edit.GetText(), "a\rb\rc\rd");
    EXPECT_EQ(edit.GetTextLength(), 7);
    EXPECT_EQ(edit.LineIndex(2), 4);
    // Offset 5 is the CR after "c", and a break belongs to the line it ends.
    EXPECT_EQ(edit.LineFromChar(5), 2);
    // With room to spare, a line comes back with its break. With room for 1 character, it comes
    // back as just "b".
    EXPECT_EQ(edit.GetLine(1, 100), "b\r");
    EXPECT_EQ(edit.GetLine(3, 100), "d") << "the last line has no line end";
    EXPECT_EQ(edit.GetLine(1, 1), "b");
    // LineLength takes a character offset. Offset 4 is on the line "c", whose length of 1 leaves
    // out its break.
    EXPECT_EQ(edit.LineLength(4), 1);
    EXPECT_EQ(edit.LineIndex(9), -1);
}

TEST_F(RichEditTest, HighBytesShowAsWindows1252AndComeBackUnchanged) {
    const std::string text = "Mode \x96 Selects \x80 \xE9\xFC";
    edit.insertText(text, kRed, ui::RichEdit::At::End);
    EXPECT_EQ(edit.GetText(), text);
    auto *w = edit.widget();
    ASSERT_NE(w, nullptr);
    // The widget holds Unicode, so the high bytes are stored decoded, yet GetText() re-encodes
    // them to the same bytes.
    EXPECT_TRUE(w->property("plainText")
                    .toString()
                    .contains(QString::fromUtf8("\u2013 Selects \u20AC \u00E9\u00FC")));
}

TEST_F(RichEditTest, InsertsKeepTheirColoursAtTheEndOrAtTheCaret) {
    edit.insertText("received\r\n", kGreen, ui::RichEdit::At::End);
    edit.insertText("error\r\n", kRed, ui::RichEdit::At::End);
    edit.SetSel(0, 0);
    edit.insertText(">", kNavy, ui::RichEdit::At::Caret);
    // Each run ends at a colour change. The "\r\n" inserts read back as "\r", and the caret insert
    // comes first in document order.
    auto runs = edit.colorRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, ">");
    EXPECT_EQ(runs[0].color, kNavy);
    EXPECT_EQ(runs[1].text, "received\r");
    EXPECT_EQ(runs[1].color, kGreen);
    EXPECT_EQ(runs[2].text, "error\r");
    EXPECT_EQ(runs[2].color, kRed);
    long start, end;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1) << "the caret ends behind the insert";
}

TEST_F(RichEditTest, InsertAtTheCaretReplacesTheSelection) {
    edit.insertText("one two three", kGreen, ui::RichEdit::At::End);
    // The end offset is exclusive: 4 to 7 covers "two".
    edit.SetSel(4, 7);
    EXPECT_EQ(edit.GetSelText(), "two");
    edit.insertText("2", kRed, ui::RichEdit::At::Caret);
    EXPECT_EQ(edit.GetText(), "one 2 three");
}

// The coloured-output pattern of the programs: move to the end, give the
// empty selection a colour when it differs, replace the selection.
TEST_F(RichEditTest, SelectionColourDecidesTheColourOfReplacedText) {
    // A new edit has no explicit colour until one is set.
    EXPECT_TRUE(edit.GetSelectionCharFormat().autoColor);
    edit.SetSelectionColor(kRed);
    EXPECT_FALSE(edit.GetSelectionCharFormat().autoColor);
    EXPECT_EQ(edit.GetSelectionCharFormat().color, kRed);
    // On an empty selection, ReplaceSel() inserts at the caret and leaves the caret after the
    // insert, so "green" follows "red ".
    edit.ReplaceSel("red ");
    edit.SetSelectionColor(kGreen);
    edit.ReplaceSel("green");
    auto runs = edit.colorRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, kRed);
    EXPECT_EQ(runs[1].color, kGreen);
    // Colouring a selection recolours the text in it.
    edit.SetSel(0, 3);
    edit.SetSelectionColor(kNavy);
    EXPECT_EQ(edit.GetSelectionCharFormat().color, kNavy);
    // Recolouring offsets 0 to 3 splits "red" from its trailing space, which stays red.
    EXPECT_EQ(edit.colorRuns()[0].text, "red");
}

TEST_F(RichEditTest, TypedTextTakesTheInsertionColourAndEnterSplitsTheLineFirst) {
    // On Enter (13), this records the line that LineFromChar(-1) reports before the base handler
    // sees the character.
    struct TypingEdit : ui::RichEdit {
        void OnChar(unsigned ch) override {
            if (ch == 13)
                lineAtEnter = LineFromChar(-1);
            ui::RichEdit::OnChar(ch);
        }
        int lineAtEnter = -1;
    } typing;
    ASSERT_TRUE(typing.Create(&frame, 2001, ui::Rect::fromSize(0, 0, 200, 100), ui::VScroll));
    typing.SetSelectionColor(kNavy);
    ui::test::type(frame, 2001, "VER\r");
    EXPECT_EQ(typing.GetText(), "VER\r");
    EXPECT_EQ(typing.lineAtEnter, 1) << "the break is in place when the character arrives";
    EXPECT_EQ(typing.GetLine(0, 1022), "VER\r");
    EXPECT_EQ(typing.colorRuns().at(0).color, kNavy);
}

// Shift+Enter inserts 0x0B instead of CR, and 0x0B still counts as a line break.
TEST_F(RichEditTest, ShiftEnterIsASoftBreakThatReadsBackAs0x0B) {
    edit.SetFocus();
    ui::test::type(frame, 2000, "ab");
    ui::test::pressKey(frame, ui::VK_RETURN, ui::ModShift);
    ui::test::type(frame, 2000, "c");
    EXPECT_EQ(edit.GetText(), "ab\x0B"
                              "c");
    EXPECT_EQ(edit.GetLineCount(), 2);
    EXPECT_EQ(edit.GetLine(0, 10), "ab\x0B");
    // And a 0x0B the program inserts is the same break.
    edit.insertText("\x0B"
                    "d",
                    kRed, ui::RichEdit::At::End);
    EXPECT_EQ(edit.GetText(), "ab\x0B"
                              "c\x0B"
                              "d");
}

// A bounded terminal drops its oldest whole lines; the caret stays on the
// text it was on, and a soft break keeps its kind when the lines before it go.
TEST_F(RichEditTest, DropOldestLinesKeepsWholeLinesWithinTheBound) {
    // The lengths are first\r 6, second\x0B 7, third\r 6 and fourth 6, for 25 in all. Offset 15 is
    // inside "third", which starts at 13.
    edit.insertText("first\rsecond\x0Bthird\rfourth", kGreen, ui::RichEdit::At::End);
    edit.SetSel(15, 15); // inside "third"
    struct Case {
        long max;
        std::string left;
    };
    // Bound 24 removes the 6 characters of "first\r", leaving 19. Bound 19 keeps all 19. Bound 18
    // also removes "second\x0B", leaving 12.
    const Case cases[] = {
        {100, "first\rsecond\x0Bthird\rfourth"},
        {24, "second\x0Bthird\rfourth"}, // "first\r" goes whole though one character would do
        {19, "second\x0Bthird\rfourth"}, // exactly what is left
        {18, "third\rfourth"},
    };
    for (const Case &c : cases) {
        edit.dropOldestLines(c.max);
        EXPECT_EQ(edit.GetText(), c.left) << c.max;
    }
    long start, end;
    edit.GetSel(start, end);
    // 15 − 6 − 7 = 2.
    EXPECT_EQ(start, 2) << "the caret moved with its text";
    EXPECT_EQ(edit.GetLine(0, 10), "third\r");
    edit.insertText("\x0Bmore", kGreen, ui::RichEdit::At::End);
    // "third\rfourth\x0Bmore" is 17 characters. Removing "third\r" leaves 11, which fits.
    edit.dropOldestLines(11);
    EXPECT_EQ(edit.GetText(), "fourth\x0Bmore");
    EXPECT_EQ(edit.GetLine(0, 10), "fourth\x0B") << "the soft break stays a soft break";
    // One line longer than the bound keeps its newest characters.
    edit.SetText("0123456789");
    // With no break to cut at, only the last 4 of the 10 characters are kept.
    edit.dropOldestLines(4);
    EXPECT_EQ(edit.GetText(), "6789");
    EXPECT_FALSE(edit.CanUndo()) << "dropped text is not the user's to undo";
}

TEST_F(RichEditTest, ClearUndoAndClipboardWorkOnTheSelection) {
    edit.insertText("keep cut", kGreen, ui::RichEdit::At::End);
    // An end of -1 selects to the end of the text, so the selection is " cut".
    edit.SetSel(4, -1);
    edit.Cut();
    EXPECT_EQ(edit.GetText(), "keep");
    edit.Paste();
    edit.Paste();
    EXPECT_EQ(edit.GetText(), "keep cut cut");
    // Undo reverts only the second paste.
    edit.Undo();
    EXPECT_EQ(edit.GetText(), "keep cut");
    // The read through the driver shows SetWindowText() also turns "\r\n" into "\r".
    edit.SetWindowText("replaced\r\n");
    EXPECT_EQ(ui::test::text(frame, 2000), "replaced\r");
    edit.SelectAll();
    edit.Clear();
    EXPECT_EQ(edit.GetTextLength(), 0);
    // An empty edit still reports one line.
    EXPECT_EQ(edit.GetLineCount(), 1);
}

TEST_F(RichEditTest, CourierIsAFixedPitchFace) {
    edit.SetFont({"Courier", 8});
    QFontMetrics metrics(edit.widget()->font());
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')))
        << QFontInfo(edit.widget()->font()).family().toStdString();
    // 15 twips per pixel is 1440 twips per inch divided by 96 dots per inch.
    EXPECT_EQ(edit.GetSelectionCharFormat().heightTwips, QFontInfo(edit.widget()->font()).pixelSize() * 15);
}

} // namespace
