// The communication setup dialog driven as a user drives it: what it shows,
// what Save stores, the mode radios, Defaults, Test, Save&Open, the tray box,
// and the dialog a failed open brings up.
#include "WindowsFixture.h"

#include "ui/list_controls.h"
#include "ui/message_box.h"
#include "ui/value_controls.h"

#include <QWidget>
#include <fstream>

using namespace qivtest;

namespace {

// Close ends the dialog with IDCANCEL, even after a Save.
constexpr int SETUP_CLOSE = ui::IDCANCEL;
// The sixteen names that Save writes. Each must be stored as a DWORD.
const char *const SavedNames[16] = {"Type",        "RS232Port",   "Baud",       "FlowCtrl",
                                    "Parity",      "StopBits",    "USBPort",    "IPAddress",
                                    "IPPort",      "RxTimeOut",   "TxTimeOut",  "Verbose",
                                    "DebugWindow", "UpdateTimer", "AutoDetect", "SysTrayIcon"};

class SetupDialogTest : public WindowsTest {
protected:
    // Runs the setup dialog with `driver` as the user; returns its result.
    int runSetup(std::function<void(ui::Dialog &)> driver) {
        // Queues driver to act as the user once the modal dialog is up. ShowSetup returns only
        // after the driver closes the dialog.
        script_.onModal(std::move(driver));
        return com_->ShowSetup();
    }
    static uint32_t stored(const std::string &name) {
        registry::Key key;
        EXPECT_TRUE(key.openReadOnly(QIV_REGISTRY_KEY));
        // This initial value is returned only when the query fails, and the EXPECT reports that
        // failure as well.
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(key.queryDWord(name, value)) << name;
        return value;
    }
};

TEST_F(SetupDialogTest, ShowsTheLiveSettingsAndSavesSixteenValues) {
    store("DeviceNum", 7);
    store("RxSize", 8192);
    store("Baud", 8);
    store("IPAddress", 0x0A000102);
    makeWindows();
    int result = runSetup([&](ui::Dialog &d) {
        EXPECT_EQ(d.GetWindowText(), "QIV DLL Communication Setup ");
        EXPECT_EQ(d.IsDlgButtonChecked(1002), 1);
        EXPECT_EQ(ui::test::text(d, 1010), "2");
        EXPECT_EQ(ui::test::text(d, 1016), "30000");
        // The stored Baud 8 shows as combo selection 8, and the stored address shows in the
        // address control as the same 32-bit value.
        EXPECT_EQ(d.item<ui::ComboBox>(1009)->GetCurSel(), 8);
        EXPECT_EQ(ui::test::text(d, 1005), "Save&&&Open");
        uint32_t address = 0;
        d.item<ui::IpAddress>(1014)->GetAddress(address);
        EXPECT_EQ(address, 0x0A000102u);

        // The USB radio sets Type 2. The serial values Baud and StopBits are saved unchanged even
        // though their group is disabled.
        ui::test::click(d, 1003); // USB: its port is edited, the serial fields stay as they are
        ui::test::setText(d, 1013, "3");
        ui::test::setText(d, 1017, "250");
        ui::test::click(d, 2017); // auto-detect off
        ui::test::click(d, 1006);
        ui::test::click(d, SETUP_CLOSE);
    });
    // Save (1006) leaves the dialog open. Close then gives IDCANCEL, yet the saved values are
    // kept.
    EXPECT_EQ(result, ui::IDCANCEL);

    EXPECT_EQ(stored("Type"), 2u);
    EXPECT_EQ(stored("USBPort"), 3u);
    EXPECT_EQ(stored("UpdateTimer"), 250u);
    EXPECT_EQ(stored("AutoDetect"), 0u);
    EXPECT_EQ(stored("Baud"), 8u);
    EXPECT_EQ(stored("StopBits"), 2u);
    EXPECT_EQ(stored("IPAddress"), 0x0A000102u);
    registry::Key key;
    ASSERT_TRUE(key.openReadOnly(QIV_REGISTRY_KEY));
    for (const char *name : SavedNames)
        EXPECT_EQ(key.queryType(name), registry::Type::DWord) << name;
    // Neither has a control; both stay as they were stored.
    EXPECT_EQ(stored("DeviceNum"), 7u);
    EXPECT_EQ(stored("RxSize"), 8192u);
    // Save also replaces the live settings, so Type and UpdateTimer change without a reload.
    // DeviceNum keeps its stored 7.
    EXPECT_EQ(com_->m_Settings.Type, 2);
    EXPECT_EQ(com_->m_Settings.UpdateTimer, 250u);
    EXPECT_EQ(com_->m_Settings.DeviceNum, 7);
}

TEST_F(SetupDialogTest, TextThatIsNotANumberKeepsTheFieldsValue) {
    makeWindows();
    runSetup([&](ui::Dialog &d) {
        // "fast" and "12ms" are not whole numbers, so both time-outs keep 30000. " 4 " with spaces
        // is taken as 4.
        ui::test::setText(d, 1016, "fast");
        ui::test::setText(d, 1018, "12ms");
        ui::test::setText(d, 1008, " 4 ");
        ui::test::setText(d, 1010, "-1");
        ui::test::click(d, 1006);
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(com_->m_Settings.RxTimeOut, 30000u);
    EXPECT_EQ(com_->m_Settings.TxTimeOut, 30000u);
    EXPECT_EQ(com_->m_Settings.RS232Port, 4);
    // -1 is accepted, and the one-byte StopBits field keeps its low byte, 0xFF.
    EXPECT_EQ(com_->m_Settings.StopBits, 0xFF); // a one-byte field keeps the low byte
}

TEST_F(SetupDialogTest, SaveReplacesTheLiveSettingsEvenWhenTheKeyCannotBeOpened) {
    makeWindows();
    // A registry root below a plain file cannot hold keys.
    std::string blocker = registryRoot_.path() + "/file";
    { std::ofstream(blocker) << "x"; }
    // Any key under this root would need a directory inside a plain file, so the registry write
    // cannot succeed.
    setenv("QIV_REGISTRY", (blocker + "/root").c_str(), 1);
    runSetup([&](ui::Dialog &d) {
        ui::test::click(d, 1004);
        ui::test::setText(d, 1015, "8080");
        ui::test::click(d, 1006);
        ui::test::click(d, SETUP_CLOSE);
    });
    // The TCP radio sets Type 3, and Save updates the live record even though the write failed. No
    // message box reports the failure.
    EXPECT_EQ(com_->m_Settings.Type, 3);
    EXPECT_EQ(com_->m_Settings.IPPort, 8080u);
    EXPECT_TRUE(script_.boxes().empty());
}

TEST_F(SetupDialogTest, CloseKeepsTheLiveSettings) {
    makeWindows();
    runSetup([&](ui::Dialog &d) {
        // Text typed without Save is dropped on Close.
        ui::test::setText(d, 1016, "500");
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(com_->m_Settings.RxTimeOut, 30000u);
}

TEST_F(SetupDialogTest, ModeRadiosEnableTheirGroup) {
    struct Case {
        int radio;
        bool serial, usb, tcp;
    };
    for (const Case &c :
         {Case{1002, true, false, false}, Case{1003, false, true, false}, Case{1004, false, false, true}}) {
        SCOPED_TRACE(c.radio);
        makeWindows();
        runSetup([&](ui::Dialog &d) {
            ui::test::click(d, c.radio);
            // The serial group is 1008 through 1012, USB has 1013 and TCP/IP has 1014 and 1015.
            // Only the clicked radio's group is enabled.
            for (int id : {1008, 1009, 1010, 1011, 1012})
                EXPECT_EQ(ui::test::enabled(d, id), c.serial) << id;
            EXPECT_EQ(ui::test::enabled(d, 1013), c.usb);
            EXPECT_EQ(ui::test::enabled(d, 1014), c.tcp);
            EXPECT_EQ(ui::test::enabled(d, 1015), c.tcp);
            ui::test::click(d, SETUP_CLOSE);
        });
        // The dialog windows are dropped so the next case builds them afresh.
        windows_.reset();
    }
}

TEST_F(SetupDialogTest, AStoredTypeOutsideTheRadiosChecksNone) {
    store("Type", 7);
    makeWindows();
    // Type 7 matches no radio, so the dialog shows exactly one box and leaves all three radios
    // unchecked.
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Error: Radio button not set!");
        return ui::IDOK;
    });
    runSetup([&](ui::Dialog &d) {
        for (int id : {1002, 1003, 1004})
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0);
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(script_.boxes().size(), 1u);
}

TEST_F(SetupDialogTest, DefaultsResetTheLiveSettingsAtOnceAfterYes) {
    store("IPPort", 8080);
    store("Type", 3);
    makeWindows();
    // Answers are queued in order: No for the first Defaults click, then Yes for the second.
    script_.answerBox(ui::IDNO);
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Factory default values will be set.\rContinue?");
        EXPECT_EQ(box.buttons(), ui::MB_YESNO);
        return ui::IDYES;
    });
    runSetup([&](ui::Dialog &d) {
        ui::test::click(d, 1000);
        // After No, the live settings are still the stored ones.
        EXPECT_EQ(com_->m_Settings.IPPort, 8080u);
        ui::test::click(d, 1000);
        EXPECT_EQ(ui::test::text(d, 1015), "23");
        EXPECT_EQ(d.IsDlgButtonChecked(1002), 1);
        EXPECT_TRUE(ui::test::enabled(d, 1008));
        ui::test::click(d, SETUP_CLOSE);
    });
    // Nothing was saved, yet the factory values are in force.
    EXPECT_EQ(com_->m_Settings.IPPort, 23u);
    EXPECT_EQ(com_->m_Settings.Type, 1);
    EXPECT_EQ(stored("IPPort"), 8080u);
}

TEST_F(SetupDialogTest, TestOpensReportsAndClosesTheLink) {
    serveController();
    makeWindows();
    script_.answerBox([&](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Com Connection Ok.");
        EXPECT_EQ(box.caption, "Testing...");
        // The box comes up while the link Test opened is still open. The link closes after the box
        // is answered.
        EXPECT_EQ(com_->IsOpen(), 1);
        return ui::IDOK;
    });
    runSetup([&](ui::Dialog &d) {
        ui::test::click(d, 1001);
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(com_->IsOpen(), 0);
    // The controller received VER over the opened link.
    EXPECT_TRUE(sim_->waitForLine("VER", 2000));
    EXPECT_EQ(stored("RxTimeOut"), 1000u); // the test saves as well
}

// The box says what kind of link failed, then names the link it tried and
// gives the system's reason: a serial port whose device is gone, a USB folder
// with no device, a TCP/IP port that nobody listens on.
TEST_F(SetupDialogTest, TestOnAPortThatDoesNotOpenNamesItAndSaysWhy) {
    // Queues one answer that checks the Test box text. It then runs the dialog pressing Test and
    // Close, and checks the link is left closed.
    auto testSays = [&](const std::string &text) {
        script_.answerBox([&](const ui::test::BoxRecord &box) {
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.caption, "Testing...");
            return ui::IDOK;
        });
        runSetup([&](ui::Dialog &d) {
            ui::test::click(d, 1001);
            ui::test::click(d, SETUP_CLOSE);
        });
        EXPECT_EQ(com_->IsOpen(), 0);
    };
    serveController();
    unplugController();
    makeWindows();
    // The box names the serial port and its device path, followed by the system's reason.
    testSays("Failed to open Com port.\r\nCOM1 (" + registryRoot_.path() +
             "/no-such-port): No such file or directory\r\n");

    com_->m_Settings.Type = 2;
    testSays("Failed to open USB device.\r\nUSB devices in " + usbFolder_.path() + ": No such device\r\n");

    com_->m_Settings.Type = 3;
    com_->m_Settings.IPAddress = 0x7F000001;
    // A TCP listener is created and stopped at once, so the connect is refused on a known port.
    com_->m_Settings.IPPort = sim_->serveTcp();
    sim_->stop();
    testSays("Failed to open TCP/IP connection.\r\nTCP/IP 127.0.0.1:" +
             std::to_string(com_->m_Settings.IPPort) + ": Connection refused\r\n");
}

TEST_F(SetupDialogTest, SaveAndOpenEndsWithWhetherTheLinkIsOpen) {
    serveController();
    makeWindows();
    // Save&Open ends the dialog with 1 when the link opened and 0 when it did not, without Close
    // being pressed.
    EXPECT_EQ(runSetup([&](ui::Dialog &d) { ui::test::click(d, 1005); }), 1);
    EXPECT_EQ(com_->IsOpen(), 1);
    com_->Close();

    unplugController();
    EXPECT_EQ(runSetup([&](ui::Dialog &d) { ui::test::click(d, 1005); }), 0);
    EXPECT_EQ(com_->IsOpen(), 0);
}

TEST_F(SetupDialogTest, EnterDoesNotEndTheDialogAsIfTheLinkHadOpened) {
    makeWindows();
    int result = runSetup([&](ui::Dialog &d) {
        // Enter leaves the dialog open. The only result comes from Close.
        ui::test::pressKey(d, ui::VK_RETURN);
        EXPECT_TRUE(d.IsWindow());
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(result, ui::IDCANCEL);
}

TEST_F(SetupDialogTest, AFailedOpenShowsTheDialogAndReturnsWhetherTheUserOpenedTheLink) {
    serveController();
    store("Type", 0);
    makeWindows();
    // Type 0 has no radio, so the box warning of it must be answered before the dialog runs.
    script_.answerBox(ui::IDOK); // no radio stands for type 0
    script_.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(d.resourceId(), 1007);
        ui::test::click(d, 1002);
        ui::test::click(d, 1005);
    });
    // The failed open brings up dialog 1007. OpenEx answers 1 once the user picks serial and
    // Save&Open opens the link.
    EXPECT_EQ(com_->OpenEx(nullptr, 0), 1);
    EXPECT_EQ(com_->m_Settings.Type, 1);
}

TEST_F(SetupDialogTest, ShowingItWhileItIsOpenBringsItToTheFront) {
    makeWindows();
    runSetup([&](ui::Dialog &d) {
        // A second ShowSetup while the dialog is open answers 1 at once and opens no second
        // dialog.
        EXPECT_EQ(com_->ShowSetup(), 1);
        ui::test::click(d, SETUP_CLOSE);
    });
}

TEST_F(SetupDialogTest, TrayBoxSwitchesTheIconWhileTheFrameExists) {
    makeWindows();
    host().frame = true;
    runSetup([&](ui::Dialog &d) {
        // Only the first two clicks change the icon, recorded as -1 then 0. Once the frame is
        // gone, the third click records nothing.
        ui::test::click(d, 2019); // on, link closed: the alternate icon
        ui::test::click(d, 2019); // off: removed
        host().frame = false;     // the library has closed
        ui::test::click(d, 2019);
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(host().trayStates, (std::vector<int>{-1, 0}));
    EXPECT_EQ(com_->m_Settings.SysTrayIcon, 0u); // only Save changes the setting
}

TEST_F(SetupDialogTest, TestAndSaveAndOpenRefuseWhileFirmwareIsTransferred) {
    serveController();
    makeWindows();
    // While a transfer runs, Test, Save&Open and the tray box each show a box, which the three
    // queued answers close. Nothing opens, the tray is not touched and the dialog stays.
    com_->m_TransferRunning = 1;
    host().frame = true;
    script_.answerBox(ui::IDOK);
    script_.answerBox(ui::IDOK);
    script_.answerBox(ui::IDOK);
    runSetup([&](ui::Dialog &d) {
        ui::test::click(d, 1001);
        ui::test::click(d, 1005);
        ui::test::click(d, 2019);
        EXPECT_TRUE(d.IsWindow());
        ui::test::click(d, SETUP_CLOSE);
    });
    EXPECT_EQ(com_->IsOpen(), 0);
    EXPECT_TRUE(host().trayStates.empty());
    // The controller must have received nothing but events.
    for (const auto &entry : sim_->transcript())
        if (entry.kind != sim::EntryKind::Event)
            ADD_FAILURE() << "sent " << entry.text;
}

TEST_F(SetupDialogTest, HelpToolTipsAndUtilities) {
    makeWindows(true);
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.caption, "Setup Help");
        EXPECT_EQ(box.icon(), ui::MB_ICONQUESTION);
        EXPECT_EQ(box.text.rfind("QIV DLL Setup Help\n\nMode \x96 Selects", 0), 0u);
        EXPECT_NE(box.text.find("Parameters - Configures"), std::string::npos);
        EXPECT_NE(box.text.find("   Defaults - Restores"), std::string::npos);
        EXPECT_NE(box.text.find("   Close \x96 Closes"), std::string::npos);
        return ui::IDOK;
    });
    // Debug(0) runs before the dialog. After the clicks below a terminal must exist.
    com_->Debug(0);
    runSetup([&](ui::Dialog &d) {
        EXPECT_EQ(d.GetDlgItem(1001)->widget()->toolTip().toStdString(),
                  "Test to see if the communication port is avialable and can be opened");
        // Both auto-detect controls share one tool tip. The serial port field has none.
        EXPECT_EQ(d.GetDlgItem(2016)->widget()->toolTip(), d.GetDlgItem(2017)->widget()->toolTip());
        EXPECT_TRUE(d.GetDlgItem(1008)->widget()->toolTip().isEmpty());
        ui::test::click(d, 2020);
        ui::test::click(d, 2014);
        EXPECT_NE(com_->m_pTerminal, nullptr);
        // Saves a picture of the dialog as it stands after the clicks.
        EXPECT_TRUE(ui::test::grab(d, picturePath("setup-dialog")));
        ui::test::click(d, SETUP_CLOSE);
    });
}

} // namespace
