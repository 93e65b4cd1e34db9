// The library's own windows on the offscreen platform: the transaction
// window with its display modes and menu, the hidden frame's tray icon, the
// poll timer and the boxes the library shows.
#include "Fixture.h"
#include "TerminalPrint.h"
#include "core/QivComWindows.h"
#include "testing/ui/test_driver.h"
#include "ui/tray_icon.h"
#include "windows/CQivFrame.h"
#include "windows/CTerminal.h"
#include "windows/DRO.h"
#include "windows/LibraryWindows.h"
#include "windows/QivComApp.h"
#include "windows/QivComResources.h"
#include "windows/ReleaseNotes.h"

using namespace qivtest;
using namespace QivComRes;

namespace {

// Counts the setup dialogs the library asks for.
class CountingWindows : public QivComWindows {
public:
    // Counts each request and answers as though the user cancelled, so no dialog appears and the
    // tray test can wait for the count to rise.
    int ShowSetup() override {
        ++setups;
        return IDCANCEL;
    }
    void ShowDRO() override {}
    // The tray test expects exactly one call from Close on the link.
    void CloseLinkWindows() override { ++closes; }
    int setups = 0;
    int closes = 0;
};

// Starts the application on its own communication object, with no simulated controller, unlike the
// fixture of the same name in the header.
class WindowsTest : public LibraryTest {
protected:
    // The settings are stored before the object is made and the application is started with it.
    WindowsTest() {
        store("Type", 1);
        store("AutoDetect", 0);
        store("RxTimeOut", 300);
        com_ = std::make_unique<CQivCom>();
        app_.InitInstance(*com_);
    }
    // Undoes the constructor in reverse: the application, which was given *com_ at start, is shut
    // down before that object is destroyed.
    ~WindowsTest() override {
        app_.ExitInstance();
        com_.reset();
    }
    // Debug with a level opens the transaction window. The default of -1 leaves the display mode
    // at its first value, and a level above 0 replaces it.
    CTerminal &openTerminal(int level = -1) {
        com_->Debug(level);
        auto *terminal = dynamic_cast<CTerminal *>(com_->m_pTerminal);
        EXPECT_NE(terminal, nullptr);
        return *terminal;
    }
    std::string logText(CTerminal &terminal) { return terminal.Edit()->GetText(); }
    bool checked(CTerminal &terminal, int id) { return terminal.IsMenuItemChecked(id); }

    // The scripted user that answers message boxes and modal dialogs in place of a person.
    ui::test::Script script_;
    CQIVCOMApp app_;
};

TEST_F(WindowsTest, TransactionWindowOpensLogsAndCloses) {
    CTerminal &terminal = openTerminal();
    EXPECT_EQ(terminal.GetWindowText(), "QivCom DLL Transaction Window");
    // 26 is the sum of the bits of the checked items: Dec is 2, because turning it off leaves 24,
    // and Can and Reports together are 24.
    EXPECT_EQ(terminal.GetDisplayMode(), 26u);
    EXPECT_FALSE(checked(terminal, ID_MODE_ASCII));
    EXPECT_TRUE(checked(terminal, ID_MODE_DEC));
    EXPECT_FALSE(checked(terminal, ID_MODE_HEX));
    EXPECT_TRUE(checked(terminal, ID_MODE_CAN));
    EXPECT_TRUE(checked(terminal, ID_MODE_REPORTS));
    auto runs = ui::test::colorRuns(terminal, IDC_TERMEDIT);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].color, LogColour::Blue);
    EXPECT_NE(runs[0].text.find("] Transaction window created."), std::string::npos);
    // The entry opens with a bracketed time stamp whose first field is four characters, followed
    // by a slash.
    EXPECT_EQ(runs[0].text[0], '[');
    EXPECT_EQ(runs[0].text[5], '/');

    com_->Debug(5); // a level above 0 becomes the display mode
    // A second Debug call reuses the open window and does not make another.
    EXPECT_EQ(&terminal, com_->m_pTerminal);
    EXPECT_EQ(terminal.GetDisplayMode(), 5u);
    EXPECT_TRUE(checked(terminal, ID_MODE_ASCII));
    EXPECT_FALSE(checked(terminal, ID_MODE_DEC));

    // An error code with no text of its own is logged in red with the "Error number undefined"
    // note.
    com_->LogError(-13, "Wait4CAN");
    runs = ui::test::colorRuns(terminal, IDC_TERMEDIT);
    EXPECT_EQ(runs.back().color, LogColour::Red);
    EXPECT_NE(runs.back().text.find("Error(-13): Wait4CAN Error number undefined.\r"), std::string::npos);

    com_->Debug(0);
    EXPECT_EQ(com_->m_pTerminal, nullptr);
    // The window is destroyed after Debug(0) returns, so the test pumps messages until no
    // CTerminal is found.
    EXPECT_TRUE(ui::test::pumpUntil([] { return !ui::test::findWindow<CTerminal>(); }, 2000));
    // Logging text and calling Debug(0) again are both exercised with no window open.
    com_->LogText(LogColour::Red, "nobody listens\r\n");
    com_->Debug(0);
}

TEST_F(WindowsTest, DumpsFollowTheDisplayMode) {
    CTerminal &terminal = openTerminal();
    std::string packet = Packet(32, 'T', 3, Value32(0));
    terminal.Edit()->SetText("");
    // In the default mode only the decimal line appears. Module 32 and the letter T show as 032
    // and 084 among the 13 bytes.
    terminal.LogTransaction(LogColour::Navy, reinterpret_cast<const uint8_t *>(packet.data()), 13);
    std::string text = logText(terminal);
    EXPECT_NE(text.find("[DEC] 035 032 084 000 003 000 004 000 000 000 000 000 013\r"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("[ASC]"), std::string::npos);
    EXPECT_EQ(text.find("[HEX]"), std::string::npos);

    // With all three dump bits set, the lines come in a fixed order: ASCII, then decimal, then
    // hex. A packet with command 9 is shown as its wrapped text.
    terminal.SetDisplayMode(DisplayMode::Ascii | DisplayMode::Dec | DisplayMode::Hex);
    terminal.Edit()->SetText("");
    std::string wrapped = Packet(32, 9, 0, "VER\r");
    terminal.LogTransaction(LogColour::Navy, reinterpret_cast<const uint8_t *>(wrapped.data()), 13);
    text = logText(terminal);
    size_t ascii = text.find("[ASC]  WRAPPER=>VER\r");
    size_t dec = text.find("[DEC] 035");
    size_t hex = text.find("[HEX] x23 x20 x09");
    EXPECT_NE(ascii, std::string::npos) << text;
    EXPECT_LT(ascii, dec);
    EXPECT_LT(dec, hex);

    // Can alone adds no dump line, so only the Ascii, Dec and Hex bits produce one.
    terminal.SetDisplayMode(DisplayMode::Can);
    terminal.Edit()->SetText("");
    terminal.LogTransaction(LogColour::Navy, reinterpret_cast<const uint8_t *>(wrapped.data()), 13);
    EXPECT_EQ(logText(terminal), "");
}

// However long the window is open, the log keeps only its newest text
// within the terminals' bound, dropping its oldest lines whole: user
// messages and dumps alike.
TEST_F(WindowsTest, LogKeepsItsNewestLinesWithinTheBound) {
    CTerminal &terminal = openTerminal();
    const std::string filler(200, '.');
    // The oldest kept message must be above 0, so these lines must write more than the bound and
    // force text to be dropped.
    const int lines = 1600; // each some 235 characters with its time stamp
    for (int n = 0; n < lines; ++n)
        com_->LogText(LogColour::Grey, ("message " + std::to_string(n) + " " + filler + "\r\n").c_str());
    std::string packet = Packet(32, 'T', 3, Value32(0));
    terminal.LogTransaction(LogColour::Navy, reinterpret_cast<const uint8_t *>(packet.data()), 13);

    std::string text = logText(terminal);
    // Dropping only whole lines leaves the text at most the bound and less than 200 characters
    // short of it.
    EXPECT_LE(static_cast<long>(text.size()), kTerminalMaxChars);
    EXPECT_GT(static_cast<long>(text.size()), kTerminalMaxChars - 200);
    // Whole lines, from the oldest kept on to the newest, the dump last.
    std::string firstLine = text.substr(0, text.find('\r'));
    // The first kept line starts with its time stamp, which shows the cut fell between lines and
    // not inside one.
    EXPECT_EQ(firstLine.substr(0, 3), "[20") << firstLine;
    size_t at = firstLine.find("] message ");
    ASSERT_NE(at, std::string::npos) << firstLine;
    // 10 is the length of "] message ", so the number starts right after it.
    int oldest = std::stoi(firstLine.substr(at + 10));
    EXPECT_GT(oldest, 0);
    // Each later message is searched for from where the previous one was found, which proves they
    // are all there and in order.
    for (int n = oldest; n < lines; ++n) {
        at = text.find("] message " + std::to_string(n) + " " + filler + "\r", at);
        ASSERT_NE(at, std::string::npos) << n;
    }
    EXPECT_NE(text.find("[DEC] 035 032 084", at), std::string::npos);
}

TEST_F(WindowsTest, ModeMenuToggles) {
    CTerminal &terminal = openTerminal();
    // Each command flips one bit. Dec takes 26 to 24 and back again, and adding Hex and Ascii
    // gives 31, with all five bits set.
    ui::test::command(terminal, ID_MODE_DEC);
    EXPECT_EQ(terminal.GetDisplayMode(), 24u);
    EXPECT_FALSE(checked(terminal, ID_MODE_DEC));
    ui::test::command(terminal, ID_MODE_DEC);
    EXPECT_EQ(terminal.GetDisplayMode(), 26u);
    EXPECT_TRUE(checked(terminal, ID_MODE_DEC));
    ui::test::command(terminal, ID_MODE_HEX);
    ui::test::command(terminal, ID_MODE_ASCII);
    EXPECT_EQ(terminal.GetDisplayMode(), 31u);
}

TEST_F(WindowsTest, ReportsOfTheMenu) {
    PtyPeer peer;
    CTerminal &terminal = openTerminal();
    ASSERT_EQ(com_->Open(), 1);
    struct Case {
        int command;
        std::string expected;
    };
    // Each case runs its command on a cleared log. DLL metrics is listed twice so that two
    // separate parts of one report are checked.
    const Case cases[] = {
        {ID_DLL_VERSION, "DLL Version: 2.10  Sep 29 2009  10:29:38\r"},
        {ID_DOCUMENTATION, "Function currently unavailable.\r"},
        {ID_LIST_ERROR_CODES, "Error(-23):  Dialog Window all ready openned..\r"},
        {ID_RX_METRICS, "Rx Buffer Metrics.\rRx Size: 4096\r"},
        {ID_USB_DRIVER_VERSION, "USB driver must be present and open.\r"},
        {ID_RELEASE_NOTES, "QIV DLL Release Notes.\r0.2 - "},
        {ID_DLL_METRICS, "Communication Mode: RS232\r"},
        {ID_DLL_METRICS, "RS232 DATA:\r\tPortNum: 1.\r\tBaudRate: 5.\r\tDataSize: 8.\r\tStopBits: 2.\r"},
    };
    for (const Case &c : cases) {
        terminal.Edit()->SetText("");
        ui::test::command(terminal, c.command);
        std::string text = logText(terminal);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.command << ": " << text;
    }
    ui::test::command(terminal, ID_CLEAR);
    EXPECT_EQ(logText(terminal), "");
    // Exit closes the window and clears the object's pointer to it.
    ui::test::command(terminal, ID_EXIT);
    EXPECT_EQ(com_->m_pTerminal, nullptr);
}

TEST_F(WindowsTest, ReleaseNotesKeepTheirLength) {
    std::string notes = ReleaseNotes();
    // The exact length is pinned, so any edit to the notes must change this number too.
    EXPECT_EQ(notes.size(), 2189u);
    EXPECT_EQ(notes.rfind("QIV DLL Release Notes.\r\n", 0), 0u);
    EXPECT_NE(notes.find("\r\n2.1 - "), std::string::npos);
}

TEST_F(WindowsTest, StartUpInstallsTheSetupDialogAndTheReadOut) {
    ASSERT_NE(dynamic_cast<CLibraryWindows *>(com_->Windows()), nullptr);
    com_->m_Settings.Type = 7;   // opens nothing: the user gets the setup dialog
    script_.answerBox(ui::IDOK); // which has no radio button for that type
    bool shown = false;
    script_.onModal([&](ui::Dialog &d) {
        shown = true;
        ui::test::click(d, ui::IDCANCEL);
    });
    // The dialog was cancelled, so the open fails and returns 0.
    EXPECT_EQ(com_->OpenEx(nullptr, 0), 0);
    EXPECT_TRUE(shown);
    com_->ShowDRO();
    CDRO *dro = ui::test::findWindow<CDRO>();
    ASSERT_NE(dro, nullptr);
    EXPECT_TRUE(dro->IsWindowVisible());
    // Shutting down removes the installed windows. The readout window goes later, so the test
    // pumps messages until it is gone.
    app_.ExitInstance();
    EXPECT_EQ(com_->Windows(), nullptr);
    EXPECT_TRUE(ui::test::pumpUntil([] { return !ui::test::findWindow<CDRO>(); }, 2000));
}

TEST_F(WindowsTest, TrayIconStatesAndClicks) {
    CQivFrame &frame = *app_.Frame();
    CountingWindows windows;
    // The counting windows stand in for the library's own. They are removed at the end because
    // they are a local that dies with the test.
    com_->SetWindows(&windows);
    ui::Handle window = frame.GetSafeHwnd();
    EXPECT_EQ(frame.SetTrayIcon(0), 0); // no icon: no shell call
    EXPECT_FALSE(ui::trayIcon(window, TRAY_ICON_ID).present);
    // -1 shows the alternate icon and 1 shows the main icon, each under the same icon id.
    frame.SetTrayIcon(-1);
    ui::TrayState tray = ui::trayIcon(window, TRAY_ICON_ID);
    EXPECT_TRUE(tray.present);
    EXPECT_EQ(tray.iconId, IDI_ALTERNATE);
    EXPECT_EQ(tray.tip, "QIV DLL Control");
    frame.SetTrayIcon(1);
    EXPECT_EQ(ui::trayIcon(window, TRAY_ICON_ID).iconId, IDR_MAINFRAME);

    // Both kinds of click ask for the setup dialog. The request arrives through messages, so the
    // test pumps until the count changes.
    ui::test::clickTray(window, TRAY_ICON_ID, true);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return windows.setups == 1; }, 2000));
    ui::test::clickTray(window, TRAY_ICON_ID, false);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return windows.setups == 2; }, 2000));
    // A mouse move over the icon asks for nothing.
    ui::PostMessage(window, WM_TRAY_NOTIFY, TRAY_ICON_ID, ui::WM_MOUSEMOVE);
    ui::test::pump();
    EXPECT_EQ(windows.setups, 2);
    // No setup while a firmware transfer runs: it could reopen the link.
    com_->m_TransferRunning = 1;
    ui::test::clickTray(window, TRAY_ICON_ID, false);
    ui::test::pump();
    EXPECT_EQ(windows.setups, 2);
    com_->m_TransferRunning = 0;

    // 0 removes the icon altogether.
    frame.SetTrayIcon(0);
    EXPECT_FALSE(ui::trayIcon(window, TRAY_ICON_ID).present);
    com_->Close(); // the windows that live with the link go with it
    EXPECT_EQ(windows.closes, 1);
    com_->SetWindows(nullptr);
}

TEST_F(WindowsTest, OpenShowsTheLinkStateInTheTrayUntilTheFrameGoes) {
    PtyPeer peer;
    com_->m_Settings.SysTrayIcon = 1;
    ASSERT_EQ(com_->Open(), 1);
    // The tray shows 1 after a successful open and -1 after a failed one.
    EXPECT_EQ(app_.Frame()->TrayState(), 1);
    com_->m_Settings.Type = 7;
    EXPECT_EQ(com_->Open(), 0);
    EXPECT_EQ(app_.Frame()->TrayState(), -1);
    // With the icon off and the frame destroyed, Open still succeeds and has no tray to update.
    app_.SetTrayIcon(0);
    app_.DestroyFrame();
    EXPECT_FALSE(app_.HasFrame());
    com_->m_Settings.Type = 1;
    EXPECT_EQ(com_->Open(), 1); // no frame, no tray
}

TEST_F(WindowsTest, PollTimerPullsWhileMessagesAreDispatched) {
    PtyPeer peer;
    // The second round checks that polling resumes after the link is closed and opened again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(com_->Open(), 1);
        peer.send("tick\n");
        // "tick\n" is 5 bytes, and the count reaches them only if the timer pulls data while
        // messages are pumped.
        EXPECT_TRUE(ui::test::pumpUntil([&] { return com_->RxWaiting() >= 5; }, 3000)) << round;
        com_->Close();
        com_->DumpRx();
    }
}

TEST_F(WindowsTest, BoxesGoThroughTheUiLayer) {
    script_.answerBox(ui::IDOK);
    // Downloads are refused on this interface version with -6 and a single box with no icon.
    com_->m_InterfaceVersion = 9.0;
    EXPECT_EQ(com_->ShowDownLoad(), -6);
    ASSERT_EQ(script_.boxes().size(), 1u);
    EXPECT_EQ(script_.boxes()[0].text, "Firmware downloads not available on this interface.");
    EXPECT_EQ(script_.boxes()[0].caption, "Request denied");
    EXPECT_EQ(script_.boxes()[0].icon(), 0u);
}

} // namespace
