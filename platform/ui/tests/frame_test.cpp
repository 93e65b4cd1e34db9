// Frames: menus with check marks, toolbar, accelerators, status panes with
// prompts, the size and close hooks, and a frame that owns itself.
#include "testing/temp_folder.h"
#include "ui/frame.h"
#include "ui/resources.h"
#include "ui/rich_edit.h"
#include "testing/ui/test_driver.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The expected failure messages in the tests below quote ID_SPARE and ID_CLEAR in decimal, so
// renumbering these ids means changing those strings too.
enum { ID_ASCII = 32786, ID_DEC = 32787, ID_CLEAR = 32771, ID_EXIT = 32772, ID_SPARE = 32799 };

// Test frame that counts or records each hook it gets, so tests can check when and how often the
// framework calls them.
struct LogFrame : ui::Frame {
    LogFrame() {
        // Mode is a bit mask, with bit 1 for Ascii and bit 2 for Dec; each command flips its own
        // bit and then sets both check marks from the mask. Starting at 2, Ascii gives 2^1=3 and
        // both items are checked; Dec twice gives 3^2=1, then 1^2=3.
        onCommandRange(ID_ASCII, ID_DEC, [this](int id) {
            mode ^= id == ID_ASCII ? 1 : 2;
            CheckMenuItem(ID_ASCII, mode & 1);
            CheckMenuItem(ID_DEC, mode & 2);
        });
        onCommand(ID_CLEAR, [this] { ++clears; });
        // Destroys the window from inside its own command handler; the self-owning frame test
        // depends on this path to delete the object.
        onCommand(ID_EXIT, [this] { DestroyWindow(); });
    }
    // Runs during Create, before any OnSize. It stores the client rect, then makes edit 2000 fill
    // it. It also adds two fixed panes of 80 and 60 after message pane 0, giving three status
    // labels, with indexes 1 and 2 for the fixed ones.
    int OnCreate() override {
        clientAtCreate = GetClientRect();
        log = std::make_unique<ui::RichEdit>();
        log->Create(this, 2000, GetClientRect(), ui::HScroll | ui::VScroll);
        SetStatusPanes({80, 60});
        return 0;
    }
    // Records every call, so tests can compare the latest cx with the client width. The edit is
    // resized only once OnCreate has made it.
    void OnSize(int type, int cx, int cy) override {
        sizes.push_back({type, cx, cy});
        if (log)
            log->MoveWindow({0, 0, cx, cy});
    }
    void OnDestroy() override { ++destroyed; }
    // Dec starts checked to match mode's starting value of 2. Spare starts disabled, and the first
    // test's expected "disabled" failure depends on that.
    static ui::Menu menu() {
        ui::Menu m;
        m.popup("&Mode").item(ID_ASCII, "&Ascii").item(ID_DEC, "&Dec", true);
        m.popup("&Options")
            .item(ID_CLEAR, "&Clear\tCtrl+R")
            .separator()
            .item(ID_SPARE, "&Spare", false, false)
            .item(ID_EXIT, "&Exit");
        return m;
    }
    struct Size {
        int type, cx, cy;
    };
    std::unique_ptr<ui::RichEdit> log;
    ui::Rect clientAtCreate;
    std::vector<Size> sizes;
    // Starts at 2, Dec only, matching the initial check marks in menu().
    int mode = 2;
    int clears = 0;
    int destroyed = 0;
};

TEST(Frame, MenuCommandsRunTheirHandlersAndCheckMarksAreTheProgramsToSet) {
    LogFrame frame;
    ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(0, 0, 700, 500), LogFrame::menu()));
    frame.ShowWindow(ui::SW_SHOW);
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_DEC));
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_ASCII));
    ui::test::command(frame, ID_ASCII);
    EXPECT_EQ(frame.mode, 3);
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_ASCII));
    ui::test::command(frame, ID_DEC);
    ui::test::command(frame, ID_DEC);
    EXPECT_EQ(frame.mode, 3) << "twice leaves the mode as it was";
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_DEC));
    // The driver reports a nonfatal gtest failure, instead of running the handler, when the
    // command's item is disabled; this macro catches that failure.
    EXPECT_NONFATAL_FAILURE(ui::test::command(frame, ID_SPARE), "command 32799 is disabled");
    frame.EnableMenuItem(ID_SPARE, true);
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_SPARE));
}

// Some programs put commands straight on the menu bar, beside the pop-ups.
TEST(Frame, CommandsOnTheMenuBarItselfRunAndCanBeGreyed) {
    LogFrame frame;
    ui::Menu bar;
    bar.item(ID_CLEAR, "Clea&r");
    bar.popup("&Mode").item(ID_ASCII, "&Ascii");
    bar.item(ID_EXIT, "E&xit");
    ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(0, 0, 700, 500), bar));
    frame.ShowWindow(ui::SW_SHOW);
    ui::test::command(frame, ID_CLEAR);
    EXPECT_EQ(frame.clears, 1);
    frame.EnableMenuItem(ID_CLEAR, false);
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_CLEAR));
    EXPECT_NONFATAL_FAILURE(ui::test::command(frame, ID_CLEAR), "command 32771 is disabled");
    // widget() is the QMainWindow; the menu bar keeps plain commands and pop-ups in the order they
    // were added.
    auto *window = static_cast<QMainWindow *>(frame.widget());
    QStringList texts;
    for (QAction *a : window->menuBar()->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"Clea&r", "&Mode", "E&xit"}));
    // Exit runs DestroyWindow, so afterwards the frame has no window.
    ui::test::command(frame, ID_EXIT);
    EXPECT_FALSE(frame.IsWindow());
}

TEST(Frame, ToolbarAcceleratorsAndPromptsComeFromTheCommandIds) {
    // The part before the newline becomes the status prompt, and the part after becomes the tool
    // tip; "Clear the window" and "Clear" are both checked below.
    ui::registerStrings({{ID_CLEAR, "Clear the window\nClear"}});
    LogFrame frame;
    ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(0, 0, 700, 500), LogFrame::menu()));
    // An id of 0 makes a separator. ID_EXIT has no registered string, so its tip comes from the
    // text given, "Leave".
    frame.SetToolBar({{ID_CLEAR, 0, ""}, {0, 0, ""}, {ID_EXIT, 0, "Leave"}});
    frame.AddAccelerator('R', ui::ModCtrl, ID_CLEAR);
    frame.ShowWindow(ui::SW_SHOW);
    frame.SetMessageText("Ready");

    QToolBar *bar = frame.widget()->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> tips;
    for (QAction *a : bar->actions())
        if (!a->isSeparator())
            tips.push_back(a->toolTip().toStdString());
    EXPECT_EQ(tips, (std::vector<std::string>{"Clear", "Leave"}));

    // Toolbar actions carry their command id in data(); triggering one reaches the handler only
    // through the loop, hence the pump that follows.
    for (QAction *a : bar->actions())
        if (a->data().toInt() == ID_CLEAR)
            a->trigger();
    ui::test::pumpUntil([&] { return frame.clears == 1; });
    // The accelerator reaches the handler before pressKey returns, so clears is checked at once.
    ui::test::pressKey(frame, 'R', ui::ModCtrl);
    EXPECT_EQ(frame.clears, 2);

    // The prompt shows while the mouse is on the item.
    for (QAction *a : frame.widget()->findChildren<QAction *>())
        if (a->data().toInt() == ID_CLEAR && !bar->actions().contains(a))
            a->hover();
    EXPECT_EQ(frame.GetPaneText(0), "Clear the window");
    frame.ShowWindow(ui::SW_HIDE);
    EXPECT_TRUE(frame.IsControlBarVisible(ui::Frame::Bar::ToolBar)) << "kept while the frame is hidden";
    frame.ShowControlBar(ui::Frame::Bar::ToolBar, false);
    EXPECT_FALSE(frame.IsControlBarVisible(ui::Frame::Bar::ToolBar));
    frame.ShowControlBar(ui::Frame::Bar::StatusBar, false);
    EXPECT_FALSE(frame.IsControlBarVisible(ui::Frame::Bar::StatusBar));
    frame.ShowControlBar(ui::Frame::Bar::StatusBar, true);
    EXPECT_TRUE(frame.IsControlBarVisible(ui::Frame::Bar::StatusBar));
    frame.SetPaneText(1, "Ln 2, Col 1\n");
    EXPECT_EQ(frame.GetPaneText(1), "Ln 2, Col 1\n") << "kept as given, shown on one line";
    // Asking for a pane index past the last one gives an empty string.
    EXPECT_EQ(frame.GetPaneText(5), "");
    // A fixed pane too narrow for its text grows to show all of it.
    frame.SetPaneText(2, "Interface: MISSING! and more");
    int shown = 0;
    // Pane 1's label shows its text without the trailing newline, which is why it matches "Ln 2,
    // Col 1".
    for (QLabel *pane : frame.widget()->findChild<QStatusBar *>()->findChildren<QLabel *>())
        if (pane->text() == "Interface: MISSING! and more" || pane->text() == "Ln 2, Col 1") {
            EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(pane->text()));
            ++shown;
        }
    EXPECT_EQ(shown, 2);
}

// However narrow the frame, status panes never draw over each other: the
// message pane gives way first, and the fixed panes keep their widths.
TEST(Frame, StatusPanesNeverOverlap) {
    LogFrame frame;
    ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(0, 0, 500, 300), LogFrame::menu()));
    frame.ShowWindow(ui::SW_SHOW);
    frame.SetPaneText(0, "A long message for the message pane");
    frame.SetPaneText(1, "Interface: v11.5");
    frame.SetPaneText(2, "NUM");
    auto panes = [&] {
        std::vector<QLabel *> labels;
        for (QLabel *pane : frame.widget()->findChild<QStatusBar *>()->findChildren<QLabel *>())
            labels.push_back(pane);
        return labels;
    };
    // One message pane plus the two fixed panes from OnCreate.
    ASSERT_EQ(panes().size(), 3u);
    std::vector<int> fixedWidths;
    for (QLabel *pane : panes())
        if (pane->frameShape() != QFrame::NoFrame)
            fixedWidths.push_back(pane->width());
    for (int width : {500, 260, 120}) {
        SCOPED_TRACE(width);
        frame.MoveWindow(ui::Rect::fromSize(0, 0, width, 300));
        // The wait accepts any width up to 200 for smaller requests, so a 120 request passes at
        // 200. The extra pump afterwards lets the status bar lay out again.
        ASSERT_TRUE(ui::test::pumpUntil([&] { return frame.widget()->width() <= std::max(width, 200); }));
        ui::test::pump();
        std::vector<QLabel *> labels = panes();
        std::vector<int> widths;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i]->frameShape() != QFrame::NoFrame)
                widths.push_back(labels[i]->width());
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i]->geometry().intersects(labels[j]->geometry()))
                    << labels[i]->text().toStdString() << " and " << labels[j]->text().toStdString();
        }
        // Fixed pane widths must match the ones measured at 500 in every pass.
        EXPECT_EQ(widths, fixedWidths);
    }
}

TEST(Frame, SizeAndCloseHooksRunAndTheNormalPlaceSurvivesMinimising) {
    LogFrame frame;
    ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(10, 20, 400, 300), LogFrame::menu()));
    // Create itself runs OnCreate and then OnSize, with no pump in between.
    ASSERT_FALSE(frame.sizes.empty()) << "OnSize follows OnCreate";
    EXPECT_GT(frame.clientAtCreate.height(), 200) << "OnCreate sees the client area of the frame's size";
    ui::Rect client = frame.GetClientRect();
    EXPECT_EQ(frame.sizes.back().cx, client.width());
    EXPECT_EQ(frame.log->GetWindowRect().width(), client.width());
    frame.ShowWindow(ui::SW_SHOW);
    frame.MoveWindow(ui::Rect::fromSize(10, 20, 500, 350));
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.sizes.back().cx == frame.GetClientRect().width(); }));
    EXPECT_GT(frame.sizes.back().cx, client.width());
    // Taken at the 500x350 size; minimising must not change it.
    ui::Rect normal = frame.GetNormalRect();
    frame.ShowWindow(ui::SW_MINIMIZE);
    ui::test::pumpUntil([&] { return frame.IsIconic(); }, 1000);
    EXPECT_EQ(frame.GetNormalRect(), normal);
    frame.ShowWindow(ui::SW_RESTORE);

    // Taken before closing, because the frame's own handle lookups mean little once the window is
    // gone.
    ui::Handle h = frame.GetSafeHwnd();
    ui::test::closeWindow(frame);
    EXPECT_FALSE(ui::IsWindow(h)) << "closing destroys by default";
    EXPECT_EQ(frame.destroyed, 1);
    EXPECT_FALSE(frame.log->IsWindow()) << "children go with their frame";
}

TEST(Frame, AFrameThatOwnsItselfIsDeletedWhenItsWindowGoes) {
    // Static so the lambda-free local class can reach it; it counts live Owned objects.
    static int alive = 0;
    struct Owned : LogFrame {
        Owned() { ++alive; }
        ~Owned() override { --alive; }
        // Deleting here frees the frame as its window finishes, so the pointer must not be used
        // after ID_EXIT.
        void PostNcDestroy() override { delete this; }
    };
    auto *frame = new Owned;
    ASSERT_TRUE(frame->Create("Owned", {}, LogFrame::menu()));
    frame->ShowWindow(ui::SW_SHOW);
    EXPECT_EQ(alive, 1);
    ui::test::command(*frame, ID_EXIT); // its own menu handler destroys it
    EXPECT_EQ(alive, 0);
    // Drains events still queued for the deleted window.
    ui::test::pump();
}

TEST(Frame, GrabsToAPicture) {
    LogFrame frame;
    ASSERT_TRUE(frame.Create("Log", ui::Rect::fromSize(0, 0, 500, 300), LogFrame::menu()));
    frame.SetToolBar({{ID_CLEAR, 0, ""}, {ID_EXIT, 0, ""}});
    frame.SetMessageText("Ready");
    frame.log->SetFont({"Courier", 8});
    frame.log->insertText("[2026/12/14 10:00:00.00] Transaction window created.\r\n", ui::rgb(0, 0, 255),
                          ui::RichEdit::At::End);
    frame.log->insertText("Error(-8): Time out\r\n", ui::rgb(255, 0, 0), ui::RichEdit::At::End);
    // A 2x2 image whose every pixel maps 'r' to opaque red, registered under id 2002 for SetIcon.
    ui::registerIcon(2002, ui::Image::fromArt({"rr", "rr"}, {{'r', 0xFFFF0000}}));
    frame.SetIcon(2002);
    QImage icon = frame.widget()->windowIcon().pixmap(2, 2).toImage();
    EXPECT_EQ(icon.pixelColor(1, 1), QColor(255, 0, 0)) << "the registered icon, drawn by the program";
    TempFolder folder("ui");
    std::string path = folder.path("frame.png");
    ASSERT_TRUE(ui::test::grab(frame, path));
    // Checks only that the grab wrote a picture file larger than 1000 bytes, not what it shows.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace
