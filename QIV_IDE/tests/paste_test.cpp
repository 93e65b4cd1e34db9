// Pastes into the IDE's editor and terminal as a user makes them on a real X
// display, whose clipboard offers nothing until someone copies: Ctrl+V,
// Shift+Insert and the middle button, from an empty, a text and a very large
// clipboard. Each test runs alone on its own X server.
#include "IdeResources.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "TerminalPrint.h"
#include "ide_fixture.h"

#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"

#include <QApplication>
#include <QClipboard>
#include <memory>

namespace {

class IdePasteOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = ui::test::useOwnXServer(); !why.empty())
            GTEST_SKIP() << why;
        f = std::make_unique<SimFixture>();
        RegisterIdeResources();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->CreateFrame());
        frame->ShowWindow(ui::SW_SHOW);
        ASSERT_TRUE(ui::test::pumpUntil([&] { return frame->m_Terminal.GetTextLength() > 0; }))
            << "the terminal greets";
    }
    void TearDown() override {
        if (frame)
            frame->DestroyWindow();
        ui::test::pump();
    }
    void pasteAllWays(int id) {
        ui::test::click(*frame, id);
        ui::test::pressKey(*frame, 'V', ui::ModCtrl);
        ui::test::pressKey(*frame, ui::VK_INSERT, ui::ModShift);
        ui::test::middleClick(*frame, id);
    }
    static void clipboardHolds(const QString &text) {
        QApplication::clipboard()->setText(text);
        QApplication::clipboard()->setText(text, QClipboard::Selection);
    }

    std::unique_ptr<SimFixture> f;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(IdePasteOnX11, AnEmptyClipboardLeavesEditorAndTerminalAsTheyWere) {
    const std::string greeting = frame->m_Terminal.GetText();
    pasteAllWays(IDC_EDITOR);
    pasteAllWays(IDC_TERMINAL);
    EXPECT_EQ(frame->m_Editor.GetText(), "");
    EXPECT_EQ(frame->m_Terminal.GetText(), greeting);
}

TEST_F(IdePasteOnX11, TextGoesInAsTypedAndAVeryLargeOneStaysWithinTheTerminalsBound) {
    clipboardHolds(QStringLiteral("MOVE X 100\r\nWHERE X"));
    ui::test::click(*frame, IDC_EDITOR);
    ui::test::pressKey(*frame, 'V', ui::ModCtrl);
    EXPECT_EQ(frame->m_Editor.GetText(), "MOVE X 100\rWHERE X");

    clipboardHolds(QString(QStringLiteral("0123456789abcde\n")).repeated(10 * 1024 * 1024 / 16));
    ui::test::click(*frame, IDC_TERMINAL);
    ui::test::pressKey(*frame, 'V', ui::ModCtrl);
    EXPECT_LE(frame->m_Terminal.GetTextLength(), kTerminalMaxChars);
    EXPECT_GT(frame->m_Terminal.GetTextLength(), kTerminalMaxChars - 32) << "the paste's last part is kept";
    ui::test::middleClick(*frame, IDC_TERMINAL);
    EXPECT_LE(frame->m_Terminal.GetTextLength(), kTerminalMaxChars);
}

} // namespace
