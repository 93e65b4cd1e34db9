// The terminal's windows on the offscreen platform, driven as a user drives
// them, against simulated controllers on USB nodes.
#include "OpenUsbDeviceDlg.h"
#include "ResourceIds.h"
#include "TerminalFrame.h"
#include "TerminalTexts.h"
#include "TextTools.h"
#include "terminal_fixture.h"

#include "registry/registry.h"
#include "sys/sys.h"
#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"
#include "ui/list_controls.h"
#include "ui/test_hooks.h"
#include "usb/faults.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <regex>

using ui::test::picturePath;

class TerminalFrameTest : public TerminalTest {
protected:
    void TearDown() override {
        frame.reset();
        ui::test::pump(); // the widgets go before the controllers do
        TerminalTest::TearDown();
    }

    CTerminalFrame &make() {
        frame = std::make_unique<CTerminalFrame>();
        EXPECT_TRUE(frame->CreateFrame());
        frame->ShowWindow(ui::SW_SHOW);
        return *frame;
    }
    // Opens the device chosen in the open dialog (row `row`).
    void openFromDialog(int row = 0) {
        script.onModal([row](ui::Dialog &d) {
            ui::test::choose(d, IDC_DEVICE_LIST, row);
            ui::test::click(d, IDC_OPEN);
        });
        ui::test::command(*frame, ID_OPEN_DEVICE);
    }
    std::string textIn(ui::Color colour) const {
        std::string out;
        for (const auto &run : frame->m_Terminal.colorRuns())
            if (run.color == colour)
                out += run.text;
        return out;
    }
    bool shows(ui::Color colour, const std::string &text, uint32_t timeoutMs = 5000) const {
        return ui::test::pumpUntil([&] { return textIn(colour).find(text) != std::string::npos; }, timeoutMs);
    }
    // Types a command line and waits until the controller has it.
    void send(sim::Simulator &controller, const std::string &line) {
        ui::test::type(*frame, IDC_TERMINAL, line + "\r");
        EXPECT_TRUE(controller.waitForLine(line, 3000)) << line;
    }

    ui::test::Script script;
    std::unique_ptr<CTerminalFrame> frame;
};

TEST_F(TerminalFrameTest, StartsWithItsTitleItsDefaultsAndBothDeviceCommands) {
    CTerminalFrame &f = make();
    EXPECT_EQ(f.GetWindowText().rfind("USB Terminal Program 2.4, ", 0), 0u);
    auto runs = f.m_Terminal.colorRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0].text, f.GetWindowText() + "\r");
    EXPECT_EQ(runs[0].color, kMessageColor);
    EXPECT_EQ(f.GetNormalRect().width(), 700);
    EXPECT_EQ(f.GetNormalRect().height(), 500);
    EXPECT_TRUE(f.IsMenuItemEnabled(ID_OPEN_DEVICE));
    EXPECT_TRUE(f.IsMenuItemEnabled(ID_CLOSE_DEVICE));
    EXPECT_TRUE(f.IsMenuItemChecked(ID_BOLD_TEXT));
    for (int id : {ID_DISPLAY_NONPRINT, ID_BINARY_MODE, ID_LF_ON_COLON, ID_TIME_STAMP, ID_SOUND_ON_BELL})
        EXPECT_FALSE(f.IsMenuItemChecked(id)) << id;
    EXPECT_TRUE(f.m_Terminal.widget()->font().bold());
    EXPECT_EQ(f.m_Terminal.GetWindowRect().width(), f.GetClientRect().width());
}

// With no controller the dialog says so and closes; Enter tries again to
// open the first controller and says when there is none.
TEST_F(TerminalFrameTest, WithoutAControllerTheDialogSaysSoAndEnterTriesAgain) {
    CTerminalFrame &f = make();
    std::string caption;
    script.answerBox([&](const ui::test::BoxRecord &b) {
        caption = b.caption;
        EXPECT_EQ(b.text, "Unable to enumerate Usb device");
        return ui::IDOK;
    });
    ui::test::command(f, ID_OPEN_DEVICE);
    EXPECT_EQ(caption, "Enumeration Error");
    EXPECT_FALSE(f.m_Device.IsOpen());

    ui::test::type(f, IDC_TERMINAL, "VER\r");
    EXPECT_TRUE(shows(kMessageColor, "Error: Device not opened!\r"));

    // Now one is there: Enter opens it and sends the line.
    sim::Simulator &controller = addController();
    send(controller, "VER");
    EXPECT_TRUE(f.m_Device.IsOpen());
    EXPECT_EQ(escapes(controller), "A");
    EXPECT_FALSE(f.IsMenuItemEnabled(ID_OPEN_DEVICE));
    EXPECT_TRUE(f.IsMenuItemEnabled(ID_CLOSE_DEVICE));
}

// A driver whose version text cannot be read still carries traffic: Enter
// opens the device, says so once and sends the line; later opens of the run
// ask no more.
TEST_F(TerminalFrameTest, ADeviceOpensAfterItsVersionCouldNotBeRead) {
    usb::test::FaultScope faults;
    usb::test::failControl(usb::IOCTL_USB_GET_DRIVER_VERSION, EIO);
    sim::Simulator &controller = addController();
    CTerminalFrame &f = make();
    send(controller, "VER");
    EXPECT_TRUE(f.m_Device.IsOpen());
    EXPECT_TRUE(shows(kMessageColor, "ERROR: Reading Driver Version.\rDevice opened.\r"));

    ui::test::command(f, ID_CLOSE_DEVICE);
    send(controller, "VER");
    EXPECT_TRUE(f.m_Device.IsOpen());
    std::string red = textIn(kMessageColor);
    EXPECT_EQ(red.find("ERROR: Reading Driver Version."), red.rfind("ERROR: Reading Driver Version."));
    EXPECT_EQ(red.find("Error: Device not opened!"), std::string::npos);
}

// Several controllers: the list is sorted, the first is selected, Rescan
// finds one that came later, and the one chosen is the one opened.
TEST_F(TerminalFrameTest, TheDialogListsSeveralControllersAndOpensTheOneChosen) {
    addController("qiv2");
    sim::Simulator &first = addController("qiv1");
    CTerminalFrame &f = make();
    std::vector<std::string> listed;
    script.onModal([&](ui::Dialog &d) {
        auto *list = d.item<ui::ListBox>(IDC_DEVICE_LIST);
        EXPECT_EQ(ui::test::text(d, IDC_GUID), "{6E2A9C14-3B7F-4d21-8E5A-C0F47B19D362}");
        EXPECT_EQ(list->GetCurSel(), 0);
        addController("qiv10");
        ui::test::click(d, IDC_RESCAN);
        for (int i = 0; i < list->GetCount(); ++i)
            listed.push_back(list->GetText(i));
        EXPECT_EQ(list->GetCurSel(), 0);
        ui::test::click(d, ui::IDCANCEL);
    });
    ui::test::command(f, ID_OPEN_DEVICE);
    EXPECT_EQ(listed,
              (std::vector<std::string>{usbDir() + "/qiv1", usbDir() + "/qiv10", usbDir() + "/qiv2"}));
    EXPECT_FALSE(f.m_Device.IsOpen());

    // A double click opens the row.
    script.onModal([](ui::Dialog &d) { ui::test::doubleClick(d, IDC_DEVICE_LIST, 1); });
    ui::test::command(f, ID_OPEN_DEVICE);
    ASSERT_TRUE(f.m_Device.IsOpen());
    EXPECT_TRUE(receivedEscape(*controllers_[2]));
    EXPECT_EQ(escapes(first), "");

    ui::test::command(f, ID_CLOSE_DEVICE);
    EXPECT_TRUE(f.IsMenuItemEnabled(ID_OPEN_DEVICE));
    EXPECT_FALSE(f.IsMenuItemEnabled(ID_CLOSE_DEVICE));
    openFromDialog(0);
    ASSERT_TRUE(f.m_Device.IsOpen());
    EXPECT_TRUE(receivedEscape(first));
    EXPECT_TRUE(shows(kMessageColor, "Device closed.\rDevice opened.\r"));
}

// What comes in shows in dark green, as each display mode has it; typed text
// is blue. A picture of each mode is left for a person to look at.
TEST_F(TerminalFrameTest, ShowsWhatComesInInEachDisplayMode) {
    sim::Simulator &controller = addController();
    storeFile(controller, "R", std::string("OK:1\r\n\x01\0X", 9));
    CTerminalFrame &f = make();
    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());

    struct Mode {
        const char *name;
        std::vector<int> toggles; // from the mode before
        std::string shown;
    };
    const Mode modes[] = {
        // Plain: the bytes as they came, less the NUL.
        {"plain", {}, "OK:1\r\x01X"},
        {"nonprint", {ID_DISPLAY_NONPRINT}, "OK:1<013>\r<010>\r<001><000>X"},
        {"nonprint-colon", {ID_LF_ON_COLON}, "OK:\r1<013>\r<010>\r<001><000>X"},
        {"binary-colon", {ID_BINARY_MODE}, "<079><075><058>\r<049><013>\r<010>\r<001><000><088>"},
        {"binary",
         {ID_DISPLAY_NONPRINT, ID_LF_ON_COLON},
         "<079><075><058><049><013>\r<010>\r<001><000><088>"},
    };
    for (const Mode &m : modes) {
        for (int id : m.toggles)
            ui::test::command(f, id);
        f.OnClear();
        send(controller, "RETRIEVE R");
        EXPECT_TRUE(shows(kReceivedColor, m.shown)) << m.name << ": " << textIn(kReceivedColor);
        EXPECT_EQ(textIn(kTypedColor), "RETRIEVE R\r") << m.name;
        EXPECT_TRUE(ui::test::grab(f, picturePath(std::string("terminal-") + m.name)));
    }
    EXPECT_TRUE(f.IsMenuItemChecked(ID_BINARY_MODE));
    EXPECT_FALSE(f.IsMenuItemChecked(ID_DISPLAY_NONPRINT));

    // Time stamps before each chunk and before each line sent.
    ui::test::command(f, ID_BINARY_MODE);
    ui::test::command(f, ID_TIME_STAMP);
    EXPECT_TRUE(f.IsMenuItemChecked(ID_TIME_STAMP));
    f.OnClear();
    send(controller, "RETRIEVE R");
    ASSERT_TRUE(shows(kReceivedColor, "X"));
    std::string text = f.m_Terminal.GetText();
    EXPECT_TRUE(
        std::regex_search(text, std::regex(R"(^RETRIEVE R\r\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\]\r)")))
        << text;
    EXPECT_TRUE(std::regex_search(textIn(kReceivedColor), std::regex(R"(^\[[^\]]+\]\rOK:1\r)")))
        << textIn(kReceivedColor);
    EXPECT_TRUE(ui::test::grab(f, picturePath("terminal-timestamps")));
}

// Enter and Shift+Enter put their break in first and send the line they
// ended, LFs out, a soft break as CR; Enter on an empty line sends a CR that
// takes nothing from the next line; text typed into received text goes
// with the whole line; a long line is cut and still ends with CR.
TEST_F(TerminalFrameTest, EnterSendsTheWholeLineJustEnded) {
    sim::Simulator &controller = addController();
    storeFile(controller, "PROMPT", "MODE ");
    CTerminalFrame &f = make();
    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());

    ui::test::pressKey(f, ui::VK_RETURN);
    ui::test::type(f, IDC_TERMINAL, "VER");
    ui::test::pressKey(f, ui::VK_RETURN, ui::ModShift);
    EXPECT_TRUE(controller.waitForLine("VER", 3000));
    ASSERT_TRUE(shows(kReceivedColor, ":A\r"));

    // The controller prompts; the user completes its line.
    send(controller, "RETRIEVE PROMPT");
    ASSERT_TRUE(shows(kReceivedColor, "MODE "));
    ui::test::type(f, IDC_TERMINAL, "2\r");
    EXPECT_TRUE(controller.waitForLine("MODE 2", 3000));
    ASSERT_TRUE(shows(kReceivedColor, ":N"));

    f.m_Terminal.ReplaceSel(std::string(1500, 'A'));
    ui::test::pressKey(f, ui::VK_RETURN);
    ASSERT_TRUE(controller.waitForLine(std::string(1021, 'A'), 3000));

    std::vector<std::string> lines;
    for (const auto &e : controller.transcript())
        if (e.kind == sim::EntryKind::Line)
            lines.push_back(e.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"", "VER", "RETRIEVE PROMPT", "MODE 2", std::string(1021, 'A')}));
}

// A CR LF that arrives in two reads, the CR last in one and the LF first in
// the next, ends one line as it does in one read; a lone LF still ends one.
TEST_F(TerminalFrameTest, ACrLfSplitOverTwoReadsEndsOneLine) {
    sim::Simulator &controller = addController();
    storeFile(controller, "SPLIT", "A\r\nB\nC");
    sim::Fault split = sim::Fault::onLine(sim::FaultKind::Split, "RETRIEVE SPLIT");
    split.bytes = 2; // "A\r", then "\nB" ...
    split.delayMs = 300;
    controller.addFault(split);
    CTerminalFrame &f = make();
    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());
    send(controller, "RETRIEVE SPLIT");
    ASSERT_TRUE(shows(kReceivedColor, "C"));
    const std::string text = f.m_Terminal.GetText();
    EXPECT_EQ(text.substr(text.find("RETRIEVE SPLIT")), "RETRIEVE SPLIT\rA\rB\rC");
}

// BEL beeps once per byte in every display mode while Sound On Bell is on.
TEST_F(TerminalFrameTest, EveryBellBeepsInEveryDisplayMode) {
    sim::Simulator &controller = addController();
    storeFile(controller, "BELLS",
              "\x07"
              "A\x07");
    CTerminalFrame &f = make();
    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());
    auto bellsAfter = [&](const std::string &shown) {
        sys::test::clearBeeps();
        f.OnClear();
        send(controller, "RETRIEVE BELLS");
        EXPECT_TRUE(shows(kReceivedColor, shown)) << shown;
        return sys::test::beeps();
    };
    EXPECT_TRUE(bellsAfter("\x07"
                           "A\x07")
                    .empty());
    ui::test::command(f, ID_SOUND_ON_BELL);
    struct Mode {
        int toggle;
        std::string shown;
    };
    for (const Mode &mode :
         {Mode{0, "\x07"
                  "A\x07"},
          Mode{ID_DISPLAY_NONPRINT, "<007>A<007>"}, Mode{ID_BINARY_MODE, "<007><065><007>"}}) {
        if (mode.toggle)
            ui::test::command(f, mode.toggle);
        auto beeps = bellsAfter(mode.shown);
        ASSERT_EQ(beeps.size(), 2u) << mode.shown;
        EXPECT_EQ(beeps[0].frequency, 880u);
        EXPECT_EQ(beeps[0].duration, 250u);
    }
}

// The terminal keeps at most its bound, the newest text whole at the end.
TEST_F(TerminalFrameTest, TheTerminalKeepsItsBound) {
    sim::Simulator &controller = addController();
    std::string big;
    for (int i = 0; big.size() < 3 * kTerminalMaxChars / 2; ++i)
        big += "line " + std::to_string(i) + " of the stream\r\n";
    big += "END";
    storeFile(controller, "BIG", big);
    CTerminalFrame &f = make();
    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());
    send(controller, "RETRIEVE BIG");
    // Some 400 KB through the terminal: the wait is only a bound for a
    // machine that never gets there, not a speed the test asks for.
    ASSERT_TRUE(shows(kReceivedColor, "of the stream\rEND", 120000));
    EXPECT_LE(f.m_Terminal.GetTextLength(), kTerminalMaxChars);
    EXPECT_GT(f.m_Terminal.GetTextLength(), kTerminalMaxChars - 40);
    std::string kept = f.m_Terminal.GetText();
    EXPECT_EQ(kept.rfind("line ", 0), 0u) << "whole lines only: " << kept.substr(0, 40);
    EXPECT_EQ(f.m_Terminal.GetText().find("USB Terminal Program"), std::string::npos)
        << "the oldest went first";
}

// A line that never ends shows in display lines of kTerminalLineChars, each
// ended by a soft line break, and reads back whole without them.
TEST_F(TerminalFrameTest, AnEndlessLineShowsInDisplayLines) {
    sim::Simulator &controller = addController();
    std::string line;
    for (int i = 0; line.size() < 2 * kTerminalLineChars + 100; ++i)
        line += static_cast<char>('a' + i % 26);
    storeFile(controller, "LONG", line + "END");
    CTerminalFrame &f = make();
    openFromDialog();
    send(controller, "RETRIEVE LONG");
    ASSERT_TRUE(shows(kReceivedColor, "END"));
    std::string shown = textIn(kReceivedColor);
    shown = shown.substr(shown.find(line.substr(0, 8)));
    EXPECT_EQ(shown.substr(0, kTerminalLineChars + 1), line.substr(0, kTerminalLineChars) + "\x0B");
    shown.erase(std::remove(shown.begin(), shown.end(), '\x0B'), shown.end());
    EXPECT_EQ(shown, line + "END");
    int last = f.m_Terminal.GetLineCount() - 1;
    EXPECT_EQ(f.m_Terminal.GetLine(last, 4096), line.substr(2 * kTerminalLineChars) + "END");
}

// Copying gives the received text as it came: the breaks of the display
// lines are not in the copy.
TEST_F(TerminalFrameTest, ACopyOfALongLineHasNoDisplayBreaks) {
    sim::Simulator &controller = addController();
    const std::string line(kTerminalLineChars + 500, 'q');
    storeFile(controller, "LONG", line + "END");
    make();
    openFromDialog();
    send(controller, "RETRIEVE LONG");
    ASSERT_TRUE(shows(kReceivedColor, "END"));
    ui::test::pressKey(*frame, 'A', ui::ModCtrl);
    ui::test::pressKey(*frame, 'C', ui::ModCtrl);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QString::fromStdString(line + "END")))
        << copied.size() << " characters copied";
}

// The options, font and place are stored when the frame goes and read by the
// next one; a stored regular font starts regular and unchecked.
TEST_F(TerminalFrameTest, SettingsRoundTripThroughTheRegistry) {
    {
        CTerminalFrame &f = make();
        // A first run has no stored place: the frame opens centred on the
        // screen (within its frame's margins, which come with showing it).
        QRect area = f.widget()->screen()->availableGeometry();
        QPoint centre = f.widget()->frameGeometry().center();
        EXPECT_LE((centre - area.center()).manhattanLength(), 10) << centre.x() << "," << centre.y();
        for (int id : {ID_DISPLAY_NONPRINT, ID_TIME_STAMP, ID_SOUND_ON_BELL, ID_LF_ON_COLON, ID_BINARY_MODE,
                       ID_BOLD_TEXT})
            ui::test::command(f, id);
        EXPECT_FALSE(f.m_Terminal.widget()->font().bold());
        f.MoveWindow({150, 120, 750, 520});
        ui::test::command(f, ID_EXIT);
        EXPECT_FALSE(f.IsWindow());
    }
    registry::Key key;
    ASSERT_TRUE(key.openReadOnly(kUsbTerminalKey));
    uint32_t value = 0;
    EXPECT_TRUE(key.queryDWord("TextBoldOption", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(key.queryDWord("RxTimer", value));
    EXPECT_EQ(value, 10u);

    CTerminalFrame &again = make();
    for (int id : {ID_DISPLAY_NONPRINT, ID_TIME_STAMP, ID_SOUND_ON_BELL, ID_LF_ON_COLON, ID_BINARY_MODE})
        EXPECT_TRUE(again.IsMenuItemChecked(id)) << id;
    EXPECT_FALSE(again.IsMenuItemChecked(ID_BOLD_TEXT));
    EXPECT_FALSE(again.m_Terminal.widget()->font().bold());
    EXPECT_TRUE(again.m_Terminal.m_TimeStamp);
    ui::Rect place = again.GetNormalRect();
    EXPECT_EQ(place.left, 150);
    EXPECT_EQ(place.top, 120);
    EXPECT_EQ(place.width(), 600);
    EXPECT_EQ(place.height(), 400);
    again.DestroyWindow();

    // A place off the screen resets everything, the receive timer included.
    {
        registry::Key k;
        ASSERT_TRUE(k.create(kUsbTerminalKey));
        k.setDWord("WinPosRight", 10001);
        k.setDWord("RxTimer", 50);
    }
    CTerminalFrame &reset = make();
    EXPECT_EQ(reset.m_Device.m_PollPeriod, 10u);
    EXPECT_FALSE(reset.IsMenuItemChecked(ID_BINARY_MODE));
    EXPECT_TRUE(reset.IsMenuItemChecked(ID_BOLD_TEXT));
    EXPECT_EQ(reset.GetNormalRect().width(), 700);
}

// Clear, the ASCII table (black, stamped while time stamps are on), the
// release notes (red) and the bold toggle (purple for what comes next).
TEST_F(TerminalFrameTest, TheOptionsMenuPrintsTablesNotesAndTurnsBoldOff) {
    CTerminalFrame &f = make();
    ui::test::command(f, ID_CLEAR);
    EXPECT_EQ(f.m_Terminal.GetText(), "");
    ui::test::command(f, ID_DISPLAY_ASCII_TABLE);
    EXPECT_EQ(textIn(kLocalColor), AsciiTableText());
    ui::test::command(f, ID_CLEAR);
    ui::test::command(f, ID_RELEASE_NOTES);
    std::string notes = f.m_Terminal.GetText();
    EXPECT_EQ(notes, ReleaseNotesText());
    EXPECT_EQ(notes.rfind("\rQIV USB Terminal Program Release Notes\r2.4 Changed default Rx timer", 0), 0u);
    EXPECT_EQ(notes.substr(notes.size() - 18), ".\rBC  Unwritten.\r\r");
    EXPECT_NE(textIn(kMessageColor).find("    Added SHIFT+ENTER convert to CR.\r"), std::string::npos);
    EXPECT_TRUE(ui::test::grab(f, picturePath("terminal-notes")));

    ui::test::command(f, ID_CLEAR);
    ui::test::command(f, ID_TIME_STAMP);
    ui::test::command(f, ID_DISPLAY_ASCII_TABLE);
    EXPECT_TRUE(std::regex_search(f.m_Terminal.GetText(), std::regex(R"(^\[[^\]]+\]\r\|---)")));

    ui::test::command(f, ID_BOLD_TEXT);
    EXPECT_FALSE(f.IsMenuItemChecked(ID_BOLD_TEXT));
    EXPECT_FALSE(f.m_Terminal.widget()->font().bold());
    EXPECT_EQ(f.m_Terminal.GetSelectionCharFormat().color, kBoldColor);
    ui::test::command(f, ID_BOLD_TEXT);
    EXPECT_TRUE(f.m_Terminal.widget()->font().bold());
}

// A controller that goes away, or a status query the driver fails: the red
// lines once, the device closed, Open offered again.
TEST_F(TerminalFrameTest, LosingTheControllerClosesTheDeviceWithOneReport) {
    usb::test::FaultScope faults;
    sim::Simulator &controller = addController();
    CTerminalFrame &f = make();
    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO, 3);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return !f.m_Device.IsOpen(); }, 3000));
    EXPECT_TRUE(shows(kMessageColor,
                      "Failed to read device length!\rError reading receive length!\rDevice closed.\r"));
    EXPECT_TRUE(f.IsMenuItemEnabled(ID_OPEN_DEVICE));
    EXPECT_FALSE(f.IsMenuItemEnabled(ID_CLOSE_DEVICE));
    usb::test::clearFaults();

    openFromDialog();
    ASSERT_TRUE(f.m_Device.IsOpen());
    controller.stop();
    ASSERT_TRUE(ui::test::pumpUntil([&] { return !f.m_Device.IsOpen(); }, 3000));
    std::string red = textIn(kMessageColor);
    size_t first = red.find("Failed to read device length!");
    EXPECT_NE(red.find("Failed to read device length!", first + 1), std::string::npos) << "once per failure";
    EXPECT_EQ(
        red.find("Failed to read device length!", red.find("Failed to read device length!", first + 1) + 1),
        std::string::npos);
    EXPECT_TRUE(f.IsMenuItemEnabled(ID_OPEN_DEVICE));
    EXPECT_TRUE(ui::test::grab(f, picturePath("terminal-controller-gone")));
}

// The open dialog opens centred on the frame, and its labels, buttons and
// GUID show whole in every installed font that writes Latin.
TEST_F(TerminalFrameTest, TheOpenDialogIsCentredAndShowsItsTextsWhole) {
    addController("qiv0");
    addController("qiv1");
    CTerminalFrame &f = make();
    f.widget()->move(0, 0);
    QPoint frameCentre = f.widget()->frameGeometry().center();
    for (const std::string &family : ui::test::dialogFontFamilies()) {
        ui::test::DialogFontScope font(family);
        script.onModal([&](ui::Dialog &d) {
            EXPECT_EQ(d.GetWindowText(), "Open Usb Device");
            EXPECT_LE((d.widget()->frameGeometry().center() - frameCentre).manhattanLength(), 2);
            std::vector<std::string> cut;
            for (QWidget *w : d.widget()->findChildren<QWidget *>()) {
                QString text;
                int margin = 0;
                if (auto *label = qobject_cast<QLabel *>(w))
                    text = label->text();
                else if (auto *button = qobject_cast<QPushButton *>(w))
                    text = button->text().remove('&'), margin = 8;
                else if (auto *edit = qobject_cast<QLineEdit *>(w))
                    text = edit->text(), margin = 6;
                if (!text.isEmpty() &&
                    w->fontMetrics().horizontalAdvance(text) + margin > w->contentsRect().width())
                    cut.push_back(text.toStdString());
            }
            EXPECT_EQ(cut, std::vector<std::string>{}) << "font family \"" << family << "\"";
            if (family.empty()) {
                EXPECT_TRUE(ui::test::grab(d, picturePath("open-dialog")));
            }
            ui::test::click(d, ui::IDCANCEL);
        });
        ui::test::command(f, ID_OPEN_DEVICE);
    }
}

// A paste as a user makes it on a real X display (where a clipboard that
// nobody owns offers no format at all): Ctrl+V, Shift+Insert and the middle
// button into the terminal after its open dialog. Each test runs alone on
// its own X server.
class TerminalPasteOnX11 : public TerminalFrameTest {
protected:
    // Before the fixture's script makes the application.
    static void SetUpTestSuite() { whyNoXServer = ui::test::useOwnXServer(); }
    void SetUp() override {
        if (!whyNoXServer.empty())
            GTEST_SKIP() << whyNoXServer;
        TerminalFrameTest::SetUp();
        controller = &addController();
        make();
        openFromDialog();
        ASSERT_TRUE(frame->m_Device.IsOpen());
        ASSERT_TRUE(shows(kMessageColor, "Device opened.\r"));
    }
    static void holdInClipboard(const QString &text) {
        QApplication::clipboard()->setText(text);
        QApplication::clipboard()->setText(text, QClipboard::Selection);
    }

    static inline std::string whyNoXServer;
    sim::Simulator *controller = nullptr;
};

TEST_F(TerminalPasteOnX11, AnEmptyClipboardPastesNothingAndTheTerminalGoesOn) {
    const QMimeData *held = QApplication::clipboard()->mimeData();
    ASSERT_FALSE(held && !held->formats().isEmpty()) << "a fresh X server's clipboard has no owner";
    const std::string before = frame->m_Terminal.GetText();
    ui::test::pressKey(*frame, 'V', ui::ModCtrl);
    ui::test::pressKey(*frame, ui::VK_INSERT, ui::ModShift);
    ui::test::middleClick(*frame, IDC_TERMINAL);
    EXPECT_EQ(frame->m_Terminal.GetText(), before);
    ui::test::pressKey(*frame, ui::VK_END, ui::ModCtrl);
    send(*controller, "VER");
}

// Pasted text goes in as typed text does, in the typed colour wherever the
// caret stands, and Enter sends the line it belongs to.
TEST_F(TerminalPasteOnX11, PastedTextIsTypedText) {
    // Each reply goes in at the caret: the next line starts behind it.
    auto sendAndWaitForTheReply = [&](const std::string &line) {
        const size_t replies = textIn(kReceivedColor).size();
        ui::test::type(*frame, IDC_TERMINAL, "\r");
        EXPECT_TRUE(controller->waitForLine(line, 3000)) << line;
        EXPECT_TRUE(ui::test::pumpUntil([&] { return textIn(kReceivedColor).size() > replies; }));
    };
    ui::test::type(*frame, IDC_TERMINAL, "VER");
    sendAndWaitForTheReply("VER");
    // The middle button pastes where it points: behind the reply.
    holdInClipboard(QStringLiteral("WHERE\u4e2d\x01 X"));
    ui::test::middleClick(*frame, IDC_TERMINAL);
    EXPECT_EQ(textIn(kTypedColor), "VER\rWHERE? X") << "in the typed colour";
    sendAndWaitForTheReply("WHERE? X");
    holdInClipboard(QStringLiteral("HELP"));
    ui::test::type(*frame, IDC_TERMINAL, "ECHO ");
    ui::test::pressKey(*frame, 'V', ui::ModCtrl);
    sendAndWaitForTheReply("ECHO HELP");
    ui::test::pressKey(*frame, ui::VK_INSERT, ui::ModShift);
    sendAndWaitForTheReply("HELP");
}

// A clipboard of 10 MB leaves what typing it would: its newest lines within
// the terminal's bound, the older text gone. The middle button's paste is
// bounded as well, although no key follows it.
TEST_F(TerminalPasteOnX11, AVeryLargeClipboardLeavesItsNewestLinesWithinTheBound) {
    constexpr int kLines = 10 * 1024 * 1024 / 8;
    std::string large(size_t(kLines) * 8, '\n');
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(&large[size_t(i) * 8], 8, "%07d", i);
        large[size_t(i) * 8 + 7] = '\n';
    }
    holdInClipboard(QString::fromLatin1(large.data(), qsizetype(large.size())));

    ui::test::pressKey(*frame, ui::VK_END, ui::ModCtrl);
    ui::test::pressKey(*frame, 'V', ui::ModCtrl);
    std::string expected;
    for (int i = kLines - int(kTerminalMaxChars / 8); i < kLines; ++i) {
        char line[9];
        std::snprintf(line, sizeof line, "%07d\r", i);
        expected += line;
    }
    EXPECT_TRUE(frame->m_Terminal.GetText() == expected)
        << "kept " << frame->m_Terminal.GetTextLength() << " characters, beginning "
        << frame->m_Terminal.GetText().substr(0, 40);

    ui::test::middleClick(*frame, IDC_TERMINAL);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame->m_Terminal.GetTextLength() <= kTerminalMaxChars; }))
        << frame->m_Terminal.GetTextLength() << " characters kept";
    const std::string kept = frame->m_Terminal.GetText();
    EXPECT_NE(kept.find("1310719\r"), std::string::npos) << "the clipboard's last line";
    EXPECT_TRUE(std::regex_search(kept, std::regex("^[0-9]{7}\r"))) << "whole lines: " << kept.substr(0, 40);

    ui::test::pressKey(*frame, ui::VK_END, ui::ModCtrl);
    send(*controller, "VER");
}
