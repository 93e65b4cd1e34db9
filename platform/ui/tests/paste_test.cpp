// A paste as a user makes it on a real X display, where a clipboard that
// nobody owns offers no format at all: Ctrl+V, Shift+Insert, the middle
// button and the context menu into every kind of text control, from an empty
// clipboard, a text one and a very large one; and the other ways text comes
// in, a drop and an input method. Each test runs alone on its own X server.
#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"
#include "ui/controls.h"
#include "ui/file_dialog.h"
#include "ui/frame.h"
#include "ui/rich_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum Id { kRich = 2001, kLimited, kMulti, kLine, kNumber, kReadOnly };

class PasteOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = ui::test::useOwnXServer(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(frame.Create("Paste", ui::Rect::fromSize(0, 0, 600, 400)));
        ASSERT_TRUE(
            rich.Create(&frame, kRich, ui::Rect::fromSize(0, 0, 300, 100), ui::MultiLine | ui::WantReturn));
        ASSERT_TRUE(limited.Create(&frame, kLimited, ui::Rect::fromSize(300, 0, 300, 100), ui::MultiLine));
        limited.LimitText(8);
        ASSERT_TRUE(multi.Create(&frame, kMulti, ui::Rect::fromSize(0, 100, 300, 100), ui::MultiLine));
        ASSERT_TRUE(line.Create(&frame, kLine, ui::Rect::fromSize(0, 200, 300, 24)));
        ASSERT_TRUE(number.Create(&frame, kNumber, ui::Rect::fromSize(0, 230, 300, 24), ui::Number));
        number.LimitText(4);
        ASSERT_TRUE(readOnly.Create(&frame, kReadOnly, ui::Rect::fromSize(300, 200, 300, 100),
                                    ui::MultiLine | ui::ReadOnly, "kept"));
        frame.ShowWindow(ui::SW_SHOW);
    }

    // Each way a user pastes, into control `id`.
    void pasteAllWays(int id) {
        ui::test::click(frame, id);
        ui::test::pressKey(frame, 'V', ui::ModCtrl);
        ui::test::pressKey(frame, ui::VK_INSERT, ui::ModShift);
        ui::test::middleClick(frame, id);
    }
    std::string text(int id) { return ui::test::text(frame, id); }

    void enter(ui::test::TextWay way, int id, const QString &text) {
        ui::test::bringText(frame, id, way, text);
    }

    ui::Frame frame;
    ui::RichEdit rich, limited;
    ui::Edit multi, line, number, readOnly;
};

TEST_F(PasteOnX11, AnEmptyClipboardPastesNothingAndKillsNothing) {
    ASSERT_FALSE(QApplication::clipboard()->mimeData() &&
                 !QApplication::clipboard()->mimeData()->formats().isEmpty())
        << "a fresh X server's clipboard has no owner";
    for (int id : {kRich, kLimited, kMulti, kLine, kNumber, kReadOnly})
        pasteAllWays(id);
    for (int id : {kRich, kLimited, kMulti, kLine, kNumber})
        EXPECT_EQ(text(id), "") << "control " << id;
    EXPECT_EQ(text(kReadOnly), "kept");
}

TEST_F(PasteOnX11, TextIsTakenAsTypedTextWouldBe) {
    QApplication::clipboard()->setText(QStringLiteral("12ab\r\n34\u4e2d"));
    QApplication::clipboard()->setText(QStringLiteral("12ab\r\n34\u4e2d"), QClipboard::Selection);
    ui::test::click(frame, kRich);
    ui::test::pressKey(frame, 'V', ui::ModCtrl);
    EXPECT_EQ(text(kRich), "12ab\r34?")
        << "line ends as the control's own, no character outside the code page";
    pasteAllWays(kLimited);
    EXPECT_EQ(text(kLimited), "12ab\r34?") << "the limit cuts what typing would";
    ui::test::click(frame, kNumber);
    ui::test::pressKey(frame, ui::VK_INSERT, ui::ModShift);
    EXPECT_EQ(text(kNumber), "12") << "a single line takes the first line, digits only";
    ui::test::middleClick(frame, kNumber);
    EXPECT_EQ(text(kNumber), "1212");
    ui::test::middleClick(frame, kNumber);
    EXPECT_EQ(text(kNumber), "1212") << "bounded as typing is";
    ui::test::click(frame, kLine);
    ui::test::pressKey(frame, 'V', ui::ModCtrl);
    EXPECT_EQ(text(kLine), "12ab");
    pasteAllWays(kReadOnly);
    EXPECT_EQ(text(kReadOnly), "kept");
}

TEST_F(PasteOnX11, AVeryLargeClipboardIsBoundedWhereTypingIs) {
    const QString large(10 * 1024 * 1024, QLatin1Char('x'));
    QApplication::clipboard()->setText(large);
    ui::test::click(frame, kLimited);
    ui::test::pressKey(frame, 'V', ui::ModCtrl);
    EXPECT_EQ(text(kLimited), "xxxxxxxx");
    ui::test::click(frame, kNumber);
    ui::test::pressKey(frame, 'V', ui::ModCtrl);
    EXPECT_EQ(text(kNumber), "");
    ui::test::click(frame, kLine);
    ui::test::pressKey(frame, 'V', ui::ModCtrl);
    EXPECT_EQ(text(kLine), std::string(32767, 'x')) << "as much as a single line takes typed";
    ui::test::click(frame, kReadOnly);
    ui::test::pressKey(frame, 'V', ui::ModCtrl);
    EXPECT_EQ(text(kReadOnly), "kept");
}

// Selecting text offers it as the X selection and Ctrl+C copies it: as plain
// text only, so that neither writes a long log out in other formats first.
TEST_F(PasteOnX11, ASelectionOrACopyIsPlainTextOnly) {
    rich.insertText("line one\rline two", 0, ui::RichEdit::At::End);
    multi.SetWindowText("first\r\nsecond");
    for (int id : {kRich, kMulti}) {
        ui::test::click(frame, id);
        ui::test::pressKey(frame, 'A', ui::ModCtrl);
        ui::test::pressKey(frame, 'C', ui::ModCtrl);
        for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
            const QMimeData *data = QApplication::clipboard()->mimeData(mode);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->formats().join(QLatin1Char(',')).toStdString(), "text/plain") << "control " << id;
            EXPECT_EQ(data->text(), id == kRich ? "line one\nline two" : "first\nsecond");
        }
    }
}

// Whichever way text comes in, a field takes what typing it would leave:
// the first line, in typed form, only digits where typing takes only digits,
// and no more than the field's limit; a text area takes all of it, in typed
// form, within its limit.
TEST_F(PasteOnX11, EveryWayInTakesWhatTypingWould) {
    const QString lines = QStringLiteral("12ab\r\n34\u4e2d\nLINE3 def\n");
    using ui::test::TextWay;
    for (TextWay way : ui::test::kTextWays) {
        SCOPED_TRACE(ui::test::nameOf(way));
        for (ui::Edit *field : {&line, &number})
            field->SetWindowText("");
        rich.SetWindowText("");
        limited.SetWindowText("");
        enter(way, kLine, QStringLiteral("1\u4e2d2ab\r\nLINE2 def\n"));
        EXPECT_EQ(text(kLine), "1?2ab");
        enter(way, kNumber, lines);
        EXPECT_EQ(text(kNumber), "12");
        enter(way, kNumber, lines);
        enter(way, kNumber, lines);
        EXPECT_EQ(text(kNumber), "1212") << "bounded as typing is";
        if (way != TextWay::ContextMenu) // whose Paste a read-only control leaves out
            enter(way, kReadOnly, lines);
        EXPECT_EQ(text(kReadOnly), "kept");
        if (way == TextWay::InputMethod)
            continue; // a text area's input is its own
        enter(way, kRich, lines);
        EXPECT_EQ(text(kRich), "12ab\r34?\rLINE3 def\r");
        enter(way, kLimited, lines);
        EXPECT_EQ(text(kLimited), "12ab\r34?");
    }
}

// The name field of the file box, which Qt makes itself, takes text by the
// rule of our own single-line fields whichever way it comes in.
TEST_F(PasteOnX11, TheFileBoxNameTakesTextAsOurFieldsDo) {
    ui::test::RealBoxes real;
    ui::FileDialog save(false, "owi", "stage.owi", "All Files (*.*)|*.*||", &frame);
    ui::test::whenModalShown([](QWidget &shown) {
        auto *box = qobject_cast<QFileDialog *>(&shown);
        if (!box)
            return false;
        auto *name = box->findChild<QLineEdit *>("fileNameEdit");
        EXPECT_NE(name, nullptr);
        for (ui::test::TextWay way : ui::test::kTextWays) {
            if (!name)
                break;
            SCOPED_TRACE(ui::test::nameOf(way));
            name->clear();
            ui::test::bringText(*name, way, QStringLiteral("st\u4e2dage.owi\r\nsecond line\n"));
            EXPECT_EQ(name->text().toStdString(), "st?age.owi");
        }
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    });
    EXPECT_EQ(save.DoModal(), ui::IDCANCEL);
}

} // namespace
