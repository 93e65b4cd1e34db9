// The IDE's windows on the offscreen platform, driven as a user drives them,
// against the simulated controller over TCP.
#include "FrameLayout.h"
#include "IdeResources.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "TerminalPrint.h"
#include "ide_fixture.h"

#include "registry/registry.h"
#include "testing/ui/test_driver.h"
#include "ui/message_box.h"
#include "ui/resources.h"
#include "ui/test_hooks.h"

#include <QAction>
#include <QCursor>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FrameFixture {
    explicit FrameFixture(const std::string &profile = "v8.4", Transport transport = Transport::Tcp)
        : f(profile, transport) {
        RegisterIdeResources();
        frame = std::make_unique<CMainFrame>();
        ok = frame->CreateFrame();
    }
    ~FrameFixture() {
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        ui::test::pump(); // the widgets go before the frame object does
    }
    std::string terminal() { return frame->m_Terminal.GetText(); }
    bool terminalHas(const std::string &text) {
        return ui::test::pumpUntil([&] { return terminal().find(text) != std::string::npos; }, 3000);
    }
    void refresh() {
        ui::test::command(*frame, ID_MACRO_REFRESH);
        ASSERT_GT(frame->m_List.GetItemCount(), 0);
    }
    int rowNamed(const std::string &name) {
        for (int row = 0; row < frame->m_List.GetItemCount(); ++row)
            if (frame->GetMacroName(row) == name)
                return row;
        return -1;
    }

    ui::test::Script script;
    SimFixture f;
    std::unique_ptr<CMainFrame> frame;
    bool ok = false;
};

} // namespace

TEST(MainFrame, StartsConnectedWithItsDefaults) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    EXPECT_EQ(frame.GetWindowText(), "QIV_IDE v2.1");
    ui::Rect place = frame.GetNormalRect();
    EXPECT_EQ(place.width(), 700);
    EXPECT_EQ(place.height(), 500);
    EXPECT_EQ(frame.GetPaneText(0), "Ready");
    EXPECT_EQ(frame.GetPaneText(1), "Interface: v8.4\n");
    EXPECT_EQ(frame.GetPaneText(2), "TCP/IP 127.0.0.1:" + std::to_string(+frame.m_Link.m_Settings.IPPort));
    EXPECT_EQ(frame.GetPaneText(3), "Ln 0, Col 0");
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_COMM_CLOSE));
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_OPTIONS_BOLD));
    EXPECT_TRUE(frame.IsRxTimerOn());
    auto runs = ui::test::colorRuns(frame, IDC_TERMINAL);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].text, "Com Port Opened.\r");
    EXPECT_EQ(runs[0].color, kInfoColor);
    EXPECT_EQ(ui::test::text(frame, IDC_LIST_CAPTION), "Macro Directory");
    EXPECT_EQ(frame.m_List.GetColumnCount(), 8);
    EXPECT_EQ(frame.m_List.GetColumnHeading(5), "OutSize");
    EXPECT_GE(frame.m_List.GetColumnWidth(5), 50);

    ui::test::command(frame, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_VIEW_TOOLBAR));
    ui::test::command(frame, ID_VIEW_TOOLBAR);
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_VIEW_TOOLBAR));
    ui::test::command(frame, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_VIEW_STATUS_BAR));

    ui::test::command(frame, ID_COMM_CLOSE);
    EXPECT_EQ(frame.GetPaneText(2), "TCP/IP: Closed");
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_COMM_CLOSE));
}

// A controller that goes away is noticed between commands: one box, and the
// frame shows the link closed and offers Open again. Closing the setup
// dialog leaves the link closed, and the frame says so too.
TEST(MainFrame, ShowsTheLinkClosedWhenItIsLostOrLeftClosed) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    ASSERT_TRUE(frame.m_Link.IsOpen());
    std::string caption;
    t.script.answerBox([&](const ui::test::BoxRecord &b) {
        caption = b.caption;
        return ui::IDOK;
    });
    sim::Fault drop = lineFault(sim::FaultKind::Drop, "VER", -1, 0);
    drop.times = 1;
    t.f.sim.addFault(drop);
    frame.m_Link.WriteString("VER\r");
    ASSERT_TRUE(ui::test::pumpUntil([&] { return !frame.m_Link.IsOpen(); }, 3000));
    EXPECT_EQ(caption, "Closing Device! Failed to read Device");
    EXPECT_EQ(frame.GetPaneText(1), "Interface: closed\n");
    EXPECT_EQ(frame.GetPaneText(2), "TCP/IP: Closed");
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_COMM_CLOSE));

    // A line typed on the closed link says that it was not sent.
    frame.m_Terminal.FocusEnd();
    ui::test::type(frame, IDC_TERMINAL, "VER\r");
    EXPECT_TRUE(t.terminalHas("Comm port not opened. Command not sent."));

    ui::test::command(frame, ID_COMM_OPEN);
    ASSERT_TRUE(frame.m_Link.IsOpen());
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    t.script.onModal([&](ui::Dialog &d) { ui::test::click(d, ui::IDCANCEL); });
    ui::test::command(frame, ID_COMM_SETUP);
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(2), "TCP/IP: Closed");
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_COMM_CLOSE));
}

// Over USB: a controller unplugged between commands is noticed by the
// receive timer, with one box, and the frame shows the link closed; Open
// then finds no device, says so and offers the setup.
TEST(MainFrame, UsbControllerUnpluggedAndMissing) {
    FrameFixture t("v8.4", Transport::Usb);
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    ASSERT_TRUE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(1), "Interface: v8.4\n");
    EXPECT_EQ(frame.GetPaneText(2), "USB:" + std::to_string(+frame.m_Link.m_Settings.USBPort));
    t.script.answerBox([](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.caption, "Closing Device! Failed to read device length!");
        EXPECT_EQ(b.icon(), ui::MB_ICONERROR);
        return ui::IDOK;
    });
    t.f.sim.stop();
    ASSERT_TRUE(ui::test::pumpUntil([&] { return !frame.m_Link.IsOpen(); }, 3000));
    ui::test::pump();
    EXPECT_EQ(t.script.boxes().size(), 1u);
    EXPECT_EQ(frame.GetPaneText(1), "Interface: closed\n");
    EXPECT_EQ(frame.GetPaneText(2), "USB: Closed");
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    EXPECT_FALSE(frame.IsMenuItemEnabled(ID_COMM_CLOSE));

    t.script.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(d.GetWindowText(), "Qiv Communication Setup");
        ui::test::click(d, ui::IDCANCEL);
    });
    ui::test::command(frame, ID_COMM_OPEN);
    EXPECT_TRUE(t.terminalHas("Failed to Open Comm Port."));
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(2), "USB: Closed");
    EXPECT_EQ(t.script.boxes().size(), 1u);
}

// Communication/Open on a link that will not open offers the setup; closed
// with no change, or after another link type was only saved there, the
// terminal names the link that was tried and the system's reason under the
// line that says the port did not open.
TEST(MainFrame, OpenThatFailsNamesTheLinkAndTheReason) {
    struct Case {
        Transport transport;
        bool saveTcpipInSetup;
        const char *said; // the link is named after it
        const char *link; // a path in the test's folder, else the TCP/IP port
        const char *reason;
    } cases[] = {
        {Transport::Usb, false, "Failed to open USB device.\rUSB devices in ", "/usb", ": No such device\r"},
        {Transport::Tcp, false, "Failed to open TCP/IP connection.\rTCP/IP 127.0.0.1:", nullptr,
         ": Connection refused\r"},
        {Transport::Pty, false, "Failed to open Com port.\rCOM1 (", "/no-such-port",
         "): No such file or directory\r"},
        {Transport::Usb, true, "Failed to open USB device.\rUSB devices in ", "/usb", ": No such device\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(transportName(c.transport)) +
                     (c.saveTcpipInSetup ? " then TCP/IP saved" : ""));
        FrameFixture t("v8.4", c.transport);
        ASSERT_TRUE(t.ok);
        CMainFrame &frame = *t.frame;
        ui::test::command(frame, ID_COMM_CLOSE);
        t.f.sim.stop();
        if (c.transport == Transport::Pty)
            setenv("QIV_COM1", (t.f.dir.path() + "/no-such-port").c_str(), 1);
        std::string link = c.link ? t.f.dir.path() + c.link : std::to_string(+frame.m_Link.m_Settings.IPPort);
        t.script.onModal([&](ui::Dialog &d) {
            if (c.saveTcpipInSetup) {
                ui::test::click(d, CComSetupDialog::IDC_TCPIP);
                ui::test::click(d, CComSetupDialog::IDC_SAVE);
            }
            ui::test::click(d, ui::IDCANCEL);
        });
        ui::test::command(frame, ID_COMM_OPEN);
        EXPECT_TRUE(t.terminalHas("Failed to Open Comm Port.\r" + (c.said + link) + c.reason))
            << t.terminal();
        EXPECT_FALSE(frame.m_Link.IsOpen());
        EXPECT_TRUE(t.script.boxes().empty());
    }
}

// Over USB: a controller unplugged in the middle of a download gives the
// one box of the lost link, not one more for each later line; the download
// says that it failed and the panes show the link closed.
TEST(MainFrame, UsbControllerUnpluggedDuringADownload) {
    FrameFixture t("v8.4", Transport::Usb);
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    frame.m_List.SelectRow(t.rowNamed("SCAN"));
    frame.m_Editor.SetText("PRINT 1\rPRINT 2");
    t.f.sim.addFault(lineFault(sim::FaultKind::Drop, "PRINT 1", -1, 0));
    t.script.answerBox(ui::IDOK);
    ui::test::command(frame, ID_MACRO_DOWNLOAD);
    ASSERT_EQ(t.script.boxes().size(), 1u);
    EXPECT_EQ(t.script.boxes()[0].caption, "Closing Device! Failed to read device length!");
    EXPECT_TRUE(t.terminalHas("Macro failed to download."));
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(1), "Interface: closed\n");
    EXPECT_EQ(frame.GetPaneText(2), "USB: Closed");
    EXPECT_TRUE(frame.IsMenuItemEnabled(ID_COMM_OPEN));
    EXPECT_TRUE(frame.IsRxTimerOn());
}

// Test and Save&Open to a dead port say so; a link opened from the setup dialog
// gets its interface checked, so a stale "MISSING!" goes; a refresh that
// brings nothing says so and leaves no old memory figure.
TEST(MainFrame, FailuresSayWhatFailedAndThePanesShowTheLinkAsItIs) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    ASSERT_NE(ui::test::text(frame, IDC_LIST_CAPTION).find("MemUsed"), std::string::npos);
    t.f.sim.addFault(lineFault(sim::FaultKind::Silence, "MDIR"));
    ui::test::command(frame, ID_MACRO_REFRESH);
    EXPECT_EQ(ui::test::text(frame, IDC_LIST_CAPTION), "Macro Directory");
    EXPECT_TRUE(t.terminalHas("WARNING: No macro directory received."));
    t.f.sim.clearFaults();

    t.f.sim.addFault(lineFault(sim::FaultKind::Silence, "VER"));
    t.script.answerBox(ui::IDOK); // the version query's time-out
    ui::test::command(frame, ID_COMM_RESCAN);
    EXPECT_EQ(frame.GetPaneText(1), "Interface: MISSING!\n");
    t.f.sim.clearFaults();
    t.script.onModal([&](ui::Dialog &d) { ui::test::click(d, CComSetupDialog::IDC_SAVEOPEN); });
    ui::test::command(frame, ID_COMM_SETUP);
    ASSERT_TRUE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(1), "Interface: v8.4\n");

    // Test and Save&Open to a controller that has gone: each names the link
    // and the reason; Test leaves the dialog open.
    ui::test::command(frame, ID_COMM_CLOSE);
    t.f.sim.stop();
    std::string link = "TCP/IP 127.0.0.1:" + std::to_string(+frame.m_Link.m_Settings.IPPort);
    for (const char *caption : {"Testing...", "Save&Open"})
        t.script.answerBox([caption, link](const ui::test::BoxRecord &b) {
            EXPECT_EQ(b.text, "Failed to open TCP/IP connection.\r\n" + link + ": Connection refused\r\n");
            EXPECT_EQ(b.caption, caption);
            return ui::IDOK;
        });
    t.script.onModal([&](ui::Dialog &d) {
        ui::test::click(d, CComSetupDialog::IDC_TEST);
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_FALSE(frame.m_Link.IsOpen());
        ui::test::click(d, CComSetupDialog::IDC_SAVEOPEN);
    });
    ui::test::command(frame, ID_COMM_SETUP);
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(1), "Interface: closed\n");
    EXPECT_EQ(frame.GetPaneText(2), "TCP/IP: Closed");
}

TEST(MainFrame, ToolbarButtonsShowTheirPictures) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    auto *bar = t.frame->widget()->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    const std::vector<int> order = {ID_EDIT_CUT,    ID_EDIT_COPY,     ID_EDIT_PASTE,     ID_FILE_PRINT,
                                    ID_APP_ABOUT,   ID_MACRO_UPLOAD,  ID_MACRO_DOWNLOAD, ID_MACRO_RUN,
                                    ID_MACRO_STOP,  ID_MACRO_REFRESH, ID_MACRO_NEW,      ID_MACRO_DELETE,
                                    ID_EXIT_PROGRAM};
    std::vector<int> buttons;
    std::vector<QImage> shown;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            continue;
        int id = action->data().toInt();
        buttons.push_back(id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(action->text().isEmpty()) << action->text().toStdString();
        const ui::Image *art = ui::findIcon(id);
        ASSERT_NE(art, nullptr);
        ASSERT_EQ(art->width, 16);
        ASSERT_EQ(art->height, 15);
        QImage image = action->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(16, 15));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) {
                std::uint32_t want = art->at(x, y);
                QRgb got = image.pixel(x, y);
                ASSERT_TRUE(qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want) << x << "," << y;
            }
        for (const QImage &other : shown)
            EXPECT_NE(image, other) << "two buttons share a picture";
        shown.push_back(image);
    }
    EXPECT_EQ(buttons, order);
    // The frame wears the program's own picture, not the layer's stand-in.
    const ui::Image *program = ui::findIcon(IDR_MAINFRAME);
    ASSERT_NE(program, nullptr);
    QImage icon = t.frame->widget()
                      ->windowIcon()
                      .pixmap(QSize(16, 16))
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixel(5, 6), program->at(5, 6));
}

TEST(MainFrame, DirectoryListAndItsContextMenu) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    ASSERT_EQ(frame.m_List.GetItemCount(), 2);
    EXPECT_EQ(frame.m_List.GetItemText(0, CChildListCtrl::COL_MARK), " +");
    EXPECT_EQ(frame.m_List.GetItemText(0, CChildListCtrl::COL_NAME), "HOME");
    EXPECT_EQ(frame.m_List.GetItemText(0, CChildListCtrl::COL_SIZE), "1024");
    EXPECT_EQ(frame.m_List.GetItemText(1, CChildListCtrl::COL_ARGS), "2");
    EXPECT_EQ(ui::test::text(frame, IDC_LIST_CAPTION).substr(0, 26), "Macro Directory.  MemUsed:");

    // A double click uploads the macro into the editor.
    ui::test::choose(frame, IDC_LIST, 0);
    EXPECT_EQ(frame.m_List.GetSelectionMark(), 0);
    ui::test::doubleClick(frame, IDC_LIST, 0);
    EXPECT_TRUE(ui::test::pumpUntil([&] {
        return frame.m_Editor.GetText() == "10 MOVE 1 0\r20 WAIT 1\rRETURN\r";
    })) << frame.m_Editor.GetText()
        << "|" << frame.m_List.GetSelectionMark();

    // The context menu's Stop reaches the frame's operation for the marked row.
    ui::test::choose(frame, IDC_LIST, 1);
    t.script.choosePopup(ID_LIST_RUN);
    ui::test::rightClick(frame, IDC_LIST, 1);
    EXPECT_TRUE(t.f.sim.waitForLine("SCAN ", 2000));
    ASSERT_EQ(t.script.popups().size(), 1u);

    // No highlighted row: the list's warning, nothing sent.
    frame.m_List.SetItemState(frame.m_List.HighlightedRow(), 0, ui::LVIS_SELECTED);
    t.f.sim.clearTranscript();
    t.script.answerBox([](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.caption, "Warning");
        return ui::IDOK;
    });
    ui::test::command(frame, ID_MACRO_RUN);
    EXPECT_TRUE(t.f.lines().empty());
}

// An upload whose listing never ends says so in red: a controller that does
// not answer leaves the editor's text, one that falls silent after some lines
// leaves those lines; the late rest shows in the terminal once it comes.
TEST(MainFrame, UploadThatTheControllerLeavesUnendedSaysSo) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    ui::test::choose(frame, IDC_LIST, t.rowNamed("HOME"));
    auto warnedInRed = [&](const std::string &warning) {
        for (const auto &run : ui::test::colorRuns(frame, IDC_TERMINAL))
            if (run.color == kErrorColor && run.text.find(warning) != std::string::npos)
                return true;
        return false;
    };

    frame.m_Editor.SetText("unsaved work");
    t.f.sim.addFault(lineFault(sim::FaultKind::Silence, "MLIST"));
    ui::test::command(frame, ID_MACRO_UPLOAD);
    EXPECT_EQ(frame.m_Editor.GetText(), "unsaved work");
    EXPECT_TRUE(warnedInRed(
        "WARNING: No macro listing received: the controller did not answer. The editor keeps its text.\r"))
        << t.terminal();
    t.f.sim.clearFaults();

    // "10 MOVE 1 0\n20 WAIT 1\n" now, "RETURN\n:A\n" well after the wait.
    sim::Fault split = sim::Fault::onLine(sim::FaultKind::Split, "MLIST");
    split.bytes = 22;
    split.delayMs = 1500;
    t.f.sim.addFault(split);
    ui::test::command(frame, ID_EDIT_CLEAR);
    ui::test::command(frame, ID_MACRO_UPLOAD);
    EXPECT_EQ(frame.m_Editor.GetText(), "10 MOVE 1 0\r20 WAIT 1\r");
    EXPECT_TRUE(
        warnedInRed("WARNING: Macro listing cut short: the controller did not answer. The editor holds "
                    "only the lines received.\r"))
        << t.terminal();
    EXPECT_TRUE(t.terminalHas("RETURN\r:A"));
    EXPECT_EQ(frame.m_Editor.GetText(), "10 MOVE 1 0\r20 WAIT 1\r");
}

// The row the user highlights, with the right button or the arrow keys as
// with a left click, is the one the macro commands act on.
TEST(MainFrame, CommandsActOnTheHighlightedRow) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    ui::test::choose(frame, IDC_LIST, 0);
    t.f.sim.clearTranscript();
    t.script.choosePopup(ID_LIST_RUN);
    ui::test::rightClick(frame, IDC_LIST, 1);
    EXPECT_TRUE(t.f.sim.waitForLine("SCAN ", 2000));
    EXPECT_FALSE(t.f.received("HOME "));

    ui::test::choose(frame, IDC_LIST, 0);
    frame.m_List.SetFocus();
    ui::test::pressKey(frame, ui::VK_DOWN);
    EXPECT_EQ(frame.m_List.GetSelectionMark(), 1);
    t.f.sim.clearTranscript();
    ui::test::command(frame, ID_MACRO_RUN);
    EXPECT_TRUE(t.f.sim.waitForLine("SCAN ", 2000));
}

// The row the commands act on is the highlighted one: a new macro comes
// highlighted, a refresh keeps the highlight on its macro, and with no row
// highlighted the commands say so and send nothing.
TEST(MainFrame, CommandsActOnlyOnTheRowShownHighlighted) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    t.script.onModal([&](ui::Dialog &d) {
        ui::test::setText(d, CMacroNewDialog::IDC_NAME, "NEWONE");
        ui::test::click(d, CMacroNewDialog::IDC_OK);
    });
    ui::test::command(frame, ID_MACRO_NEW);
    int row = t.rowNamed("NEWONE");
    ASSERT_GE(row, 0);
    EXPECT_EQ(frame.m_List.HighlightedRow(), row);
    ui::test::command(frame, ID_MACRO_REFRESH);
    EXPECT_EQ(frame.m_List.HighlightedRow(), t.rowNamed("NEWONE"));
    t.f.sim.clearTranscript();
    ui::test::command(frame, ID_MACRO_RUN);
    EXPECT_TRUE(t.f.sim.waitForLine("NEWONE ", 2000));

    frame.m_List.SetItemState(frame.m_List.HighlightedRow(), 0, ui::LVIS_SELECTED);
    t.f.sim.clearTranscript();
    for (int command : {ID_MACRO_RUN, ID_MACRO_STOP, ID_MACRO_DELETE, ID_MACRO_UPLOAD}) {
        t.script.answerBox([](const ui::test::BoxRecord &b) {
            EXPECT_EQ(b.text, "Please select a macro from the directory list\nbefore using this command.");
            return ui::IDOK;
        });
        ui::test::command(frame, command);
    }
    EXPECT_TRUE(t.f.lines().empty());
}

TEST(MainFrame, ControllerErrorBoxOwnedByTheFrame) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    t.refresh();
    t.frame->m_List.SelectRow(0);
    t.f.sim.edit([](sim::Controller &c) { c.macros.remove("HOME"); });
    t.script.answerBox(ui::IDYES);
    t.script.answerBox([&](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.text, "MDELETE Error Found: -110 \nUnknow Macro Name");
        EXPECT_EQ(b.caption, "QIV Error");
        EXPECT_EQ(b.owner, t.frame->GetSafeHwnd());
        return ui::IDOK;
    });
    ui::test::command(*t.frame, ID_MACRO_DELETE);
    EXPECT_EQ(t.script.boxes().size(), 2u);
    EXPECT_EQ(t.frame->m_List.GetItemCount(), 1);
}

TEST(Terminal, EnterSendsTheLineAndTheAnswerShowsGreen) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    ui::test::command(frame, ID_EDIT_CLEAR);
    EXPECT_EQ(frame.m_Terminal.GetText(), "");
    frame.m_Terminal.FocusEnd();
    ui::test::type(frame, IDC_TERMINAL, "VER\r");
    EXPECT_TRUE(t.f.sim.waitForLine("VER", 2000));
    ASSERT_TRUE(t.terminalHas("Interface V8.40"));
    bool green = false, navy = false;
    for (const auto &run : ui::test::colorRuns(frame, IDC_TERMINAL)) {
        green |= run.color == kRxColor && run.text.find("V8.40") != std::string::npos;
        navy |= run.color == kTxColor && run.text.find("VER") != std::string::npos;
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(navy);
}

// A CR LF that arrives in two reads, the CR last in one and the LF first in
// the next, ends one line as it does in one read; a lone LF still ends one.
TEST(Terminal, ACrLfSplitOverTwoReadsEndsOneLine) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    t.f.sim.edit([](sim::Controller &c) { c.macros.files["SPLIT"] = {'A', '\r', '\n', 'B', '\n', 'C'}; });
    sim::Fault split = sim::Fault::onLine(sim::FaultKind::Split, "RETRIEVE SPLIT");
    split.bytes = 2; // "A\r", then "\nB" ...
    split.delayMs = 300;
    t.f.sim.addFault(split);
    CMainFrame &frame = *t.frame;
    ui::test::command(frame, ID_EDIT_CLEAR);
    frame.m_Terminal.FocusEnd();
    ui::test::type(frame, IDC_TERMINAL, "RETRIEVE SPLIT\r");
    ASSERT_TRUE(t.terminalHas("C"));
    EXPECT_EQ(t.terminal(), "RETRIEVE SPLIT\rA\rB\rC");
}

TEST(Editor, QivFileRoundTripOf8BitText) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    const std::string text = "10 PRINT \"Gr\xFC\xDF"
                             "e \xB0"
                             "C\"\r20 GOTO 10\rRETURN";
    frame.m_Editor.SetText(text);
    std::string path = t.f.dir.path() + "/macro";
    t.script.answerFile(path);
    ui::test::command(frame, ID_FILE_SAVE);
    EXPECT_EQ(readFile(path + ".qiv"), text);
    EXPECT_EQ(frame.m_Ops.m_PathName, path + ".qiv");

    frame.m_Editor.SetText("something else");
    t.script.answerFile(path + ".qiv");
    ui::test::command(frame, ID_FILE_OPEN);
    EXPECT_EQ(frame.m_Editor.GetText(), text);
    EXPECT_EQ(t.script.fileDialogs().at(1).filter, "Qiv Macro Files (*.qiv)|*.qiv|All Files (*.*)|*.*||");

    // A file holding a NUL shows the text before it; an unreadable one keeps the editor.
    std::ofstream(path + "2.qiv", std::ios::binary) << std::string("AB\0CD", 5);
    t.script.answerFile(path + "2.qiv");
    ui::test::command(frame, ID_FILE_OPEN);
    EXPECT_EQ(frame.m_Editor.GetText(), "AB");
    // A FIFO or a device is refused at once, without waiting for a writer
    // or reading without end.
    const std::string fifo = t.f.dir.path() + "/fifo.qiv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string endless = t.f.dir.path() + "/endless.qiv";
    ASSERT_EQ(::symlink("/dev/zero", endless.c_str()), 0);
    const struct {
        std::string path, text;
    } unreadable[] = {{t.f.dir.path() + "/missing.qiv", "Failed to read file: No such file or directory"},
                      {fifo, "Failed to read file: not a regular file"},
                      {endless, "Failed to read file: not a regular file"}};
    for (const auto &c : unreadable) {
        t.script.answerFile(c.path);
        t.script.answerBox([&](const ui::test::BoxRecord &b) {
            EXPECT_EQ(b.text, c.text);
            return ui::IDOK;
        });
        ui::test::command(frame, ID_FILE_OPEN);
        EXPECT_EQ(frame.m_Editor.GetText(), "AB");
    }

    // Saving writes through a link to its target and never into a FIFO
    // (which would wait for a reader for good).
    const std::string link = t.f.dir.path() + "/link.qiv";
    ASSERT_EQ(::symlink((path + ".qiv").c_str(), link.c_str()), 0);
    t.script.answerFile(link);
    ui::test::command(frame, ID_FILE_SAVE);
    EXPECT_EQ(readFile(path + ".qiv"), "AB");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    t.script.answerFile(fifo);
    t.script.answerBox([](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.text, "Failed to save file");
        return ui::IDOK;
    });
    ui::test::command(frame, ID_FILE_SAVE);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(Editor, CaretPositionInTheStatusPane) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    frame.m_Editor.SetText("first\rsecond line");
    frame.m_Editor.SetSel(6, 6);
    frame.m_Editor.UpdateCaretPos();
    EXPECT_EQ(frame.GetPaneText(3), "Ln 2, Col 1");
    frame.m_Editor.SetSel(9, 9);
    frame.m_Editor.UpdateCaretPos();
    EXPECT_EQ(frame.GetPaneText(3), "Ln 2, Col 4");
}

TEST(Options, VerboseBoldTestAndAsciiTable) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    ui::test::command(frame, ID_EDIT_CLEAR);
    ui::test::command(frame, ID_OPTIONS_VERBOSE);
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_OPTIONS_VERBOSE));
    ui::test::command(frame, ID_OPTIONS_VERBOSE);
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_OPTIONS_VERBOSE));
    EXPECT_EQ(frame.m_Terminal.GetText(), "Verbose On\rVerbose Off\r");

    // Bold at start: the first Bold makes the text normal and leaves the item unchecked.
    ui::test::command(frame, ID_OPTIONS_BOLD);
    EXPECT_EQ(frame.m_Layout.TextBold, 0);
    EXPECT_FALSE(frame.IsMenuItemChecked(ID_OPTIONS_BOLD));
    ui::test::command(frame, ID_OPTIONS_BOLD);
    EXPECT_EQ(frame.m_Layout.TextBold, 1);
    EXPECT_TRUE(frame.IsMenuItemChecked(ID_OPTIONS_BOLD));

    ui::test::command(frame, ID_EDIT_CLEAR);
    ui::test::command(frame, ID_OPTIONS_TEST);
    ui::test::command(frame, ID_OPTIONS_TEST);
    EXPECT_EQ(frame.m_Terminal.GetText(), "Test function not available.\r");

    ui::test::command(frame, ID_EDIT_CLEAR);
    ui::test::command(frame, ID_OPTIONS_ASCIITABLE);
    auto runs = ui::test::colorRuns(frame, IDC_TERMINAL);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, kTableColor);
    EXPECT_EQ(frame.m_Terminal.GetLineCount(), 35);
}

TEST(Layout, PanesFollowTheRatios) {
    PaneRects r = LayoutRects(700, 500, 50, 35);
    EXPECT_EQ(r.hSplit, 250);
    EXPECT_EQ(r.vSplit, 245);
    EXPECT_EQ(r.list, ui::Rect::fromSize(0, 0, 245, 250));
    EXPECT_EQ(r.editor, ui::Rect::fromSize(249, 0, 451, 250));
    EXPECT_EQ(r.terminal, ui::Rect::fromSize(0, 254, 700, 246));
    EXPECT_EQ(r.horBar, ui::Rect::fromSize(0, 250, 700, 4));
    EXPECT_EQ(r.verBar, ui::Rect::fromSize(245, 0, 4, 250));
    // A ratio of 100 puts the bar at the bottom: the terminal has no room.
    EXPECT_LT(LayoutRects(700, 500, 100, 35).terminal.height(), 0);
}

TEST(Layout, StoredAtExitAndResetWhenOutOfRange) {
    {
        FrameFixture t;
        ASSERT_TRUE(t.ok);
        t.frame->m_Layout.HorBarRatio = 60;
        t.frame->m_Ops.m_PathName = "/tmp/last.qiv";
        t.frame->MoveWindow({50, 60, 650, 560});
        ui::Rect place = t.frame->GetNormalRect();
        t.script.answerBox(ui::IDYES);
        ui::test::command(*t.frame, ID_EXIT_PROGRAM);
        EXPECT_FALSE(t.frame->IsWindow());
        EXPECT_FALSE(t.frame->m_Link.IsOpen());
        IdeLayout stored;
        ASSERT_TRUE(stored.Load());
        EXPECT_EQ(stored.HorBarRatio, 60);
        EXPECT_EQ(stored.WinLeft, place.left);
        EXPECT_EQ(stored.WinBottom, place.bottom);
        EXPECT_EQ(stored.PathName, "/tmp/last.qiv");

        struct Case {
            const char *name;
            uint32_t value;
            bool reset;
        };
        const Case cases[] = {{"WinPosRight", 20000, true},
                              {"HorBarRatio", 101, true},
                              {"VerBarRatio", 100, false},
                              {"WinPosLeft", static_cast<uint32_t>(-30000), false}};
        for (const Case &c : cases) {
            registry::Key key;
            ASSERT_TRUE(key.create(kIdeSettingsKey));
            for (auto [name, value] : {std::pair{"HorBarRatio", 60},
                                       {"VerBarRatio", 35},
                                       {"WinPosLeft", 50},
                                       {"WinPosTop", 60},
                                       {"WinPosRight", 650},
                                       {"WinPosBottom", 560}})
                ASSERT_TRUE(key.setDWord(name, static_cast<uint32_t>(value)));
            ASSERT_TRUE(key.setDWord(c.name, c.value));
            IdeLayout layout;
            layout.Load();
            EXPECT_EQ(layout.HorBarRatio, c.reset ? 50 : 60) << c.name;
            EXPECT_EQ(layout.PathName, "/tmp/last.qiv");
        }
    }
}

// A first run has no stored place: the frame opens centred on the screen;
// once a place is stored it opens there.
TEST(Layout, OpensCentredUntilAPlaceIsStored) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    QRect area = t.frame->widget()->screen()->availableGeometry();
    QPoint centre = t.frame->widget()->frameGeometry().center();
    EXPECT_LE((centre - area.center()).manhattanLength(), 10) << centre.x() << "," << centre.y();
    t.frame->MoveWindow({50, 60, 650, 560});
    t.script.answerBox(ui::IDYES);
    ui::test::command(*t.frame, ID_EXIT_PROGRAM);
    ASSERT_FALSE(t.frame->IsWindow());

    CMainFrame again;
    ASSERT_TRUE(again.CreateFrame());
    ui::Rect place = again.GetNormalRect();
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.top, 60);
    EXPECT_EQ(place.width(), 600);
    again.DestroyWindow();
}

// A frame closed while minimised (here after being maximised) stores the
// rectangle it is restored to, not that of its icon or of the whole screen.
TEST(Layout, MinimisedAtExitStoresTheNormalRectangle) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    frame.MoveWindow({50, 60, 650, 560});
    ui::Rect normal = frame.GetNormalRect();
    frame.ShowWindow(ui::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return frame.IsZoomed(); }, 3000));
    ASSERT_TRUE(ui::test::pumpUntil([&] { return frame.GetWindowRect() != normal; }, 3000));
    frame.ShowWindow(ui::SW_MINIMIZE);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return frame.IsIconic(); }, 3000));
    t.script.answerBox(ui::IDYES);
    ui::test::command(frame, ID_EXIT_PROGRAM);
    ASSERT_FALSE(frame.IsWindow());
    IdeLayout stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ((ui::Rect{stored.WinLeft, stored.WinTop, stored.WinRight, stored.WinBottom}), normal);
}

TEST(SetupDialog, ClosesTheLinkAndSavesWhatIsEdited) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    ASSERT_TRUE(frame.m_Link.IsOpen());
    t.script.onModal([&](ui::Dialog &d) {
        EXPECT_FALSE(frame.m_Link.IsOpen());
        EXPECT_EQ(d.GetWindowText(), "Qiv Communication Setup");
        ui::test::click(d, CComSetupDialog::IDC_USB);
        EXPECT_TRUE(ui::test::enabled(d, CComSetupDialog::IDC_USBPORT));
        EXPECT_FALSE(ui::test::enabled(d, CComSetupDialog::IDC_BAUD));
        EXPECT_FALSE(ui::test::enabled(d, CComSetupDialog::IDC_IPPORT));
        ui::test::click(d, CComSetupDialog::IDC_TCPIP);
        ui::test::setText(d, CComSetupDialog::IDC_RXTIMEOUT, "1500");
        ui::test::click(d, CComSetupDialog::IDC_SAVE);
        ui::test::click(d, ui::IDCANCEL);
    });
    ui::test::command(frame, ID_COMM_SETUP);
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_EQ(+frame.m_Link.m_Settings.RxTimeOut, 1500u);
    _IdeComStruct stored = IdeComDefaults();
    LoadIdeComSettings(stored);
    EXPECT_EQ(+stored.RxTimeOut, 1500u);

    // Save&Open: the link opens and the port pane says so.
    t.script.onModal([&](ui::Dialog &d) { ui::test::click(d, CComSetupDialog::IDC_SAVEOPEN); });
    ui::test::command(frame, ID_COMM_SETUP);
    EXPECT_TRUE(frame.m_Link.IsOpen());
    EXPECT_EQ(frame.GetPaneText(2).substr(0, 7), "TCP/IP ");
}

TEST(SetupDialog, PortRangeTestAndDefaults) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    uint16_t simPort = frame.m_Link.m_Settings.IPPort;
    t.script.onModal([&](ui::Dialog &d) {
        // Out of range, also beyond 32 bits: refused with a box each.
        for (const char *port : {"70000", "99999999999"}) {
            ui::test::setText(d, CComSetupDialog::IDC_IPPORT, port);
            ui::test::click(d, CComSetupDialog::IDC_SAVE);
        }
        ui::test::setText(d, CComSetupDialog::IDC_IPPORT, std::to_string(simPort));
        ui::test::setText(d, CComSetupDialog::IDC_RXTIMEOUT, "99999999999");
        ui::test::click(d, CComSetupDialog::IDC_SAVE);
        ui::test::setText(d, CComSetupDialog::IDC_RXTIMEOUT, "2000");
        ui::test::click(d, CComSetupDialog::IDC_TEST);
        ui::test::click(d, CComSetupDialog::IDC_DEFAULTS);
        EXPECT_EQ(ui::test::text(d, CComSetupDialog::IDC_IPPORT), "23");
        ui::test::click(d, ui::IDCANCEL);
    });
    for (int i = 0; i < 2; ++i)
        t.script.answerBox([](const ui::test::BoxRecord &b) {
            EXPECT_EQ(b.text, "Port Number must lie in 0 to 65535.");
            EXPECT_EQ(b.caption, "TCP/IP Setup");
            return ui::IDOK;
        });
    t.script.answerBox([](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.text, "RxTimeOut (ms) must lie in 0 to 4294967295.");
        return ui::IDOK;
    });
    t.script.answerBox([](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.text, "Com Connection Ok.");
        EXPECT_EQ(b.caption, "Testing...");
        return ui::IDOK;
    });
    t.script.answerBox([](const ui::test::BoxRecord &b) {
        EXPECT_EQ(b.text, "Factory default values will be set.\rContinue?");
        return ui::IDYES;
    });
    ui::test::command(frame, ID_COMM_SETUP);
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_EQ(+frame.m_Link.m_Settings.Type, +LINK_RS232);
    // Defaults touch the live record only: the key keeps what Test saved.
    _IdeComStruct stored = IdeComDefaults();
    LoadIdeComSettings(stored);
    EXPECT_EQ(+stored.IPPort, +simPort);
    EXPECT_EQ(+stored.Type, +LINK_TCPIP);
}

TEST(NewMacroDialog, ChecksAndCreates) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    t.refresh();
    struct Case {
        const char *name;
        const char *args;
        const char *size;
        const char *caption;
    };
    const Case refusals[] = {{"1AB", "0", "256", "Name Error"},
                             {"A", "0", "256", "Name Error"},
                             {"AB", "101", "256", "Range Error"},
                             {"AB", "99999999999", "256", "Range Error"},
                             {"AB", "0", "99999999999", "Range Error"}};
    t.script.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(ui::test::text(d, CMacroNewDialog::IDC_SIZE), "256");
        EXPECT_EQ(ui::test::text(d, CMacroNewDialog::IDC_LABELS), "10");
        // The name takes at most the controller's 15 characters.
        ui::test::setText(d, CMacroNewDialog::IDC_NAME, "");
        ui::test::type(d, CMacroNewDialog::IDC_NAME, "ABCDEFGHIJKLMNOPQ");
        EXPECT_EQ(ui::test::text(d, CMacroNewDialog::IDC_NAME), "ABCDEFGHIJKLMNO");
        for (const Case &c : refusals) {
            ui::test::setText(d, CMacroNewDialog::IDC_NAME, c.name);
            ui::test::setText(d, CMacroNewDialog::IDC_ARGS, c.args);
            ui::test::setText(d, CMacroNewDialog::IDC_SIZE, c.size);
            t.script.answerBox([&c](const ui::test::BoxRecord &b) {
                EXPECT_EQ(b.caption, c.caption) << c.name << " " << c.args << " " << c.size;
                return ui::IDOK;
            });
            ui::test::click(d, CMacroNewDialog::IDC_OK);
        }
        ui::test::setText(d, CMacroNewDialog::IDC_SIZE, "256");
        ui::test::setText(d, CMacroNewDialog::IDC_NAME, "abc");
        ui::test::setText(d, CMacroNewDialog::IDC_ARGS, "100");
        ui::test::click(d, CMacroNewDialog::IDC_OK);
    });
    ui::test::command(frame, ID_MACRO_NEW);
    EXPECT_TRUE(t.f.received("MLOAD ABC 100 256 10"));
    int row = t.rowNamed("ABC");
    ASSERT_GE(row, 0);
    EXPECT_EQ(frame.m_List.GetSelectionMark(), row);

    // Cancel sends nothing; the name stays for the next showing.
    t.f.sim.clearTranscript();
    t.script.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(ui::test::text(d, CMacroNewDialog::IDC_NAME), "abc");
        ui::test::click(d, CMacroNewDialog::IDC_CANCEL);
    });
    ui::test::command(frame, ID_MACRO_NEW);
    EXPECT_TRUE(t.f.lines().empty());
}

// Every text of the About box, the setup dialog and the New macro dialog
// shows whole: in the font dialogs choose by themselves, and in each
// installed font that writes Latin (dialog units follow the font's metrics).
TEST(Dialogs, LabelsShowTheirWholeText) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    for (const std::string &family : ui::test::dialogFontFamilies()) {
        SCOPED_TRACE("font family \"" + family + "\"");
        ui::test::DialogFontScope font(family);
        t.script.onModal([&](ui::Dialog &d) {
            EXPECT_EQ(d.GetWindowText(), "About QIV_IDE");
            EXPECT_EQ(ui::test::cutLabels(d), std::vector<std::string>{});
            auto *icon = static_cast<QLabel *>(d.GetDlgItem(CAboutDlg::IDC_ABOUT_ICON)->widget());
            EXPECT_FALSE(icon->pixmap().isNull()) << "the program's icon shows";
            ui::test::click(d, ui::IDOK);
        });
        ui::test::command(*t.frame, ID_APP_ABOUT);
        t.script.onModal([&](ui::Dialog &d) {
            EXPECT_EQ(ui::test::cutLabels(d), std::vector<std::string>{});
            ui::test::click(d, ui::IDCANCEL);
        });
        ui::test::command(*t.frame, ID_COMM_SETUP);
        t.script.onModal([&](ui::Dialog &d) {
            EXPECT_EQ(d.GetWindowText(), "New macro");
            EXPECT_EQ(ui::test::cutLabels(d), std::vector<std::string>{});
            ui::test::click(d, CMacroNewDialog::IDC_CANCEL);
        });
        ui::test::command(*t.frame, ID_MACRO_NEW);
    }
}

// The About box, the setup dialog and the New macro dialog belong to the
// frame: each opens centred on it, also on a frame at the screen's top left
// and in any font (none is taller than the frame).
TEST(Dialogs, OpenCentredOnTheFrame) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    t.frame->widget()->move(0, 0);
    QPoint frameCentre = t.frame->widget()->frameGeometry().center();
    for (const std::string &family : ui::test::dialogFontFamilies()) {
        SCOPED_TRACE("font family \"" + family + "\"");
        ui::test::DialogFontScope font(family);
        for (int command : {ID_APP_ABOUT, ID_COMM_SETUP, ID_MACRO_NEW}) {
            QPoint seen;
            t.script.onModal([&](ui::Dialog &d) {
                seen = d.widget()->frameGeometry().center();
                ui::test::pressKey(d, ui::VK_ESCAPE);
            });
            ui::test::command(*t.frame, command);
            EXPECT_LE((seen - frameCentre).manhattanLength(), 2) << command;
        }
    }
}

// The macro list shows every heading and value whole, also a full-length
// name and a five-digit size.
TEST(MacroList, ColumnsShowHeadingsAndValuesWhole) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    t.f.sim.edit([](sim::Controller &c) { c.macros.create("VERYLONGNAME123", 100, 20000, 100); });
    t.refresh();
    CChildListCtrl &list = t.frame->m_List;
    QFontMetrics metrics = list.widget()->fontMetrics();
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        int widest = metrics.horizontalAdvance(QString::fromStdString(list.GetColumnHeading(column)));
        for (int row = 0; row < list.GetItemCount(); ++row)
            widest = std::max(
                widest, metrics.horizontalAdvance(QString::fromStdString(list.GetItemText(row, column))));
        EXPECT_LT(widest, list.GetColumnWidth(column)) << list.GetColumnHeading(column);
    }
    EXPECT_GE(t.rowNamed("VERYLONGNAME123"), 0);
}

TEST(ReceiveTimer, EachTickPrintsAtMost1023Bytes) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    frame.EnableRxTimer(false);
    t.f.sim.edit([](sim::Controller &c) { c.macros.files["BIG"] = std::vector<uint8_t>(3000, 'x'); });
    frame.m_Link.WriteString("RETRIEVE BIG \r");
    ASSERT_GE(frame.m_Link.WaitRx(2000), 1u);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return frame.m_Link.GetRxLen(0) >= 3000; }));
    ui::test::command(frame, ID_EDIT_CLEAR);
    for (size_t shown : {1023u, 2046u, 3000u}) {
        frame.OnTimer(IDT_RECEIVE);
        std::string text = frame.m_Terminal.GetText();
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), 'x')), shown);
    }
    // Switched on, the timer drains the link by itself.
    frame.m_Link.WriteString("VER\r");
    frame.EnableRxTimer(true);
    EXPECT_TRUE(t.terminalHas("Interface V8.40"));
}

// The terminal keeps its bound however long a session runs, the newest text
// whole at the end, and shows a line that never ends in display lines.
TEST(ReceiveTimer, TheTerminalKeepsItsBound) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    frame.EnableRxTimer(false);
    std::string stream;
    for (int i = 0; stream.size() < 5 * kTerminalMaxChars / 4; ++i)
        stream += "line " + std::to_string(i) + " of the stream\r\n";
    stream += std::string(3 * kTerminalLineChars, 'x') + "END";
    t.f.sim.edit([&](sim::Controller &c) { c.macros.files["BIG"] = {stream.begin(), stream.end()}; });
    frame.m_Link.WriteString("RETRIEVE BIG \r");
    auto lastLine = [&] { return frame.m_Terminal.GetLine(frame.m_Terminal.GetLineCount() - 1, 4096); };
    // The ticks run here one after the other, not 5 ms apart.
    ASSERT_TRUE(ui::test::pumpUntil(
        [&] {
            frame.OnTimer(IDT_RECEIVE);
            return lastLine().find("END") != std::string::npos;
        },
        60000));
    EXPECT_LE(frame.m_Terminal.GetTextLength(), kTerminalMaxChars);
    EXPECT_GT(frame.m_Terminal.GetTextLength(), kTerminalMaxChars - 40);
    EXPECT_EQ(t.terminal().find("Com Port Opened."), std::string::npos) << "the oldest went first";
    int last = frame.m_Terminal.GetLineCount() - 1;
    EXPECT_EQ(lastLine(), "END");
    for (int line = last - 3; line < last; ++line)
        EXPECT_EQ(frame.m_Terminal.GetLine(line, 4096), std::string(kTerminalLineChars, 'x') + "\x0B")
            << line;
}

TEST(Splitter, DraggingTheBarsSetsTheRatios) {
    FrameFixture t;
    ASSERT_TRUE(t.ok);
    CMainFrame &frame = *t.frame;
    ui::Rect client = frame.GetClientRect();
    ui::Rect bar = frame.m_HorBar.GetWindowRect();
    ui::Point start = ui::GetCursorPos();

    // Pressed at (5, 1) of the bar, released 40 pixels lower.
    frame.m_HorBar.OnLButtonDown({5, 1});
    EXPECT_EQ(frame.m_HorBar.m_Mode, CSlideBar::DRAG_HORIZONTAL);
    QCursor::setPos(start.x, start.y + 40);
    frame.m_HorBar.OnLButtonUp({5, 41});
    EXPECT_EQ(frame.m_HorBar.m_Mode, CSlideBar::IDLE);
    int y = bar.top + 1 + 40;
    EXPECT_EQ(frame.m_Layout.HorBarRatio, static_cast<int>(y / static_cast<double>(client.height()) * 100.0));
    EXPECT_EQ(frame.m_HorBar.GetWindowRect().top, frame.m_HSplit);

    // Far beyond the left edge: the vertical bar stops at 0.
    QCursor::setPos(start.x, start.y);
    frame.m_VerBar.OnLButtonDown({1, 5});
    QCursor::setPos(start.x - 5000, start.y);
    frame.m_VerBar.OnLButtonUp({-4999, 5});
    EXPECT_EQ(frame.m_Layout.VerBarRatio, 0);
}
