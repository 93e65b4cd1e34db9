#include "FirmwareFixture.h"
#include "ui/value_controls.h"

#include <algorithm>
#include <bit>

namespace qivtest {
namespace {

using sim::Firmware;

constexpr uint8_t MODULE = 5;

struct ImageForm {
    const char *name;
    std::vector<std::string> srecCat;
    uint32_t base;
};

class DownloadFormTest : public FirmwareTest, public ::testing::WithParamInterface<ImageForm> {};

// Every form other tools write lands in the module's flash byte for byte,
// with the extended address sent before the first word and at the segment
// boundary the image crosses.
TEST_P(DownloadFormTest, ProgramsTheImageIntoTheModule) {
    const ImageForm &form = GetParam();
    connect();
    auto bytes = pattern(300);
    std::string path = image(std::string("fw_M60.") + form.name, bytes, form.base, form.srecCat);
    downloadDialog();
    ASSERT_TRUE(download(path, MODULE));
    auto flash = firmware([&](Firmware &f) { return f.image(MODULE, 60, form.base + 299); });
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + form.base, flash.end()), bytes);
    std::vector<uint32_t> segments = sent(MODULE, PGM_EXTADDRESS);
    std::vector<uint32_t> expected{form.base & 0xFFFF0000u};
    if ((form.base >> 16) != ((form.base + 299) >> 16))
        expected.push_back((form.base + 299) & 0xFFFF0000u);
    EXPECT_EQ(segments, expected);
    EXPECT_EQ(sent(MODULE, PGM_START), std::vector<uint32_t>{60});
    EXPECT_EQ(endData(MODULE), 1);
    // A download to a module leaves the transfer's receive time-out in force.
    EXPECT_EQ(com_->m_Settings.RxTimeOut, TRANSFER_RX_TIMEOUT);
}

INSTANTIATE_TEST_SUITE_P(Forms, DownloadFormTest,
                         ::testing::Values(ImageForm{"hex", {"-intel"}, 0},
                                           ImageForm{"crlf", {"-intel", "-line-termination=crlf"}, 0xFFF0},
                                           ImageForm{"s19", {"-motorola", "-address-length=2"}, 0x100},
                                           ImageForm{"s28", {"-motorola", "-address-length=3"}, 0x1FFC0},
                                           ImageForm{"s37", {"-motorola", "-address-length=4"}, 0x20000}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FirmwareTest, ListsThePresentModulesAndTheInterface) {
    connect();
    uint32_t mask = sim_->edit([](sim::Controller &c) { return c.moduleMask(); });
    CDownLoadDialog &dialog = downloadDialog();
    auto *list = dialog.item<ui::ComboBox>(CFirmwareTransferDialog::IDC_MODULE_LIST);
    ASSERT_EQ(list->GetCount(), std::popcount(mask & ~1u) + 1);
    EXPECT_EQ(list->GetItemData(0), 1u);
    EXPECT_EQ(list->GetLBText(4), "5 - 00 VRAKU v1.1  1/1/26");
    EXPECT_EQ(list->GetItemData(list->GetCount() - 1), 32u);
    EXPECT_EQ(list->GetLBText(list->GetCount() - 1), "32 - 00 OXU   v11.5  0/0/0");
    EXPECT_TRUE(ui::test::grab(dialog, picturePath("download-dialog")));
}

// The open that came just before the window found the controller silent:
// the window asks it nothing more, and says why its list is empty.
TEST_F(FirmwareTest, AsksNoModuleListRightAfterAnOpenFoundTheControllerSilent) {
    connect();
    sim::Fault silent(sim::FaultKind::Silence);
    silent.traffic = sim::Traffic::Packet;
    sim_->addFault(silent);
    sim_->addFault(sim::Fault::onLine(sim::FaultKind::Silence, "REPORT BINARY"));
    EXPECT_NE(com_->Open(), 0);
    sim_->clearTranscript();
    CDownLoadDialog &dialog = downloadDialog();
    EXPECT_EQ(dialog.item<ui::ComboBox>(CFirmwareTransferDialog::IDC_MODULE_LIST)->GetCount(), 0);
    EXPECT_EQ(ui::test::text(dialog, CDownLoadDialog::IDC_STATUS),
              "Error(-8): GetIndexData() Timeout error.");
    EXPECT_TRUE(sim_->transcript().empty());
}

// Without a module mask the list stays empty and nothing can be started.
TEST_F(FirmwareTest, RefusesToStartWithoutAModule) {
    connect();
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 32, 'T'));
    CDownLoadDialog &dialog = downloadDialog();
    sim_->clearFaults();
    EXPECT_EQ(dialog.item<ui::ComboBox>(CFirmwareTransferDialog::IDC_MODULE_LIST)->GetCount(), 0);
    ui::test::setText(dialog, CFirmwareTransferDialog::IDC_FILE_NAME,
                      image("fw_M10.hex", pattern(16), 0, {"-intel"}));
    expectBox("Error");
    ui::test::click(dialog, CDownLoadDialog::IDC_DOWNLOAD);
    EXPECT_EQ(script_.boxes().back().text, "Invalid Module. Please choose the module you want to program.");
    EXPECT_TRUE(sent(MODULE, PGM_START).empty());
}

// A name without a mode asks for one; Cancel abandons the download silently.
TEST_F(FirmwareTest, AsksForTheModeTheFileNameLacks) {
    connect();
    std::string path = image("firmware.hex", pattern(64), 0, {"-intel"});
    downloadDialog();
    script_.onModal([](ui::Dialog &prompt) {
        ui::test::setText(prompt, 2073, "62");
        ui::test::click(prompt, ui::IDOK);
    });
    ASSERT_TRUE(download(path, MODULE));
    EXPECT_EQ(sent(MODULE, PGM_START), std::vector<uint32_t>{62});

    script_.onModal([](ui::Dialog &prompt) { ui::test::click(prompt, ui::IDCANCEL); });
    ASSERT_TRUE(selectModule(*download_, MODULE));
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    EXPECT_EQ(download_->State(), 0u);
    EXPECT_EQ(sent(MODULE, PGM_START).size(), 1u);
}

TEST_F(FirmwareTest, RetriesAWordUntilItsEchoMatches) {
    connect();
    auto bytes = pattern(64);
    std::string path = image("fw_M60.hex", bytes, 0, {"-intel"});
    firmware([](Firmware &f) { return f.faults.wrongEchoes = 4; });
    downloadDialog();
    ASSERT_TRUE(download(path, MODULE));
    EXPECT_EQ(download_->RetryCount(), 4u);
    EXPECT_EQ(firmware([](Firmware &f) { return f.image(MODULE, 60, 63); }), bytes);
}

// Echoes that each come while a tick still waits on the link (3 ms after
// each write here) do not hold the window until a yield: a tick ends once it
// has run for its slice, so the window's messages come between a few words.
// The bar shows the whole image by the time the box says so.
TEST_F(FirmwareTest, ATickEndsAfterItsSliceWhileEchoesKeepComing) {
    connectTcp();
    auto late = sim::Fault::onModule(sim::FaultKind::Late, MODULE, PGM_WRITE4);
    late.delayMs = 3;
    sim_->addFault(late);
    std::string path = image("fw_M60.hex", pattern(1024), 0, {"-intel"});
    CDownLoadDialog &dialog = downloadDialog();
    ui::test::setText(dialog, CFirmwareTransferDialog::IDC_FILE_NAME, path);
    ASSERT_TRUE(selectModule(dialog, MODULE));
    script_.answerBox(ui::IDOK);
    ui::test::click(dialog, CDownLoadDialog::IDC_DOWNLOAD);
    int barAtBox = -1;
    script_.answerBox([&](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.caption, "Completed");
        barAtBox = dialog.item<ui::ProgressBar>(CDownLoadDialog::IDC_PROGRESS)->GetPos();
        return ui::IDOK;
    });
    uint32_t seen = 0, largestStep = 0;
    ASSERT_TRUE(ui::test::pumpUntil(
        [&] {
            largestStep = std::max(largestStep, dialog.BytesDone() - seen);
            seen = dialog.BytesDone();
            return dialog.State() == 0;
        },
        60000));
    EXPECT_EQ(dialog.BytesDone(), 1024u);
    // A slice of 10 ms holds about four words; a tick that ran to the yield
    // would take all 256.
    EXPECT_LT(largestStep, 128u);
    EXPECT_EQ(barAtBox, 100);
}

// Each way a download fails: the status line, the box, and PGM_END with 0.
struct Failure {
    const char *name;
    std::function<void(sim::Simulator &)> fault;
    const char *status;
    uint32_t error;
};

class DownloadFailureTest : public FirmwareTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(DownloadFailureTest, EndsTheTransferWithItsError) {
    const Failure &failure = GetParam();
    connect();
    std::string path = image("fw_M60.hex", pattern(4096), 0xFFF0, {"-intel"});
    downloadDialog();
    failure.fault(*sim_);
    ASSERT_TRUE(download(path, MODULE, "Download Failed(" + std::to_string(failure.error) + ")"));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS), failure.status);
    EXPECT_EQ(endData(MODULE), 0);
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_DOWNLOAD), "Download");
    EXPECT_TRUE(ui::test::enabled(*download_, CFirmwareTransferDialog::IDC_QUIT));
}

void onFirmware(sim::Simulator &s, std::function<void(Firmware &)> change) {
    s.edit([&](sim::Controller &c) { change(c.firmware); });
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DownloadFailureTest,
    ::testing::Values(Failure{"ErrorBeforeStart",
                              [](sim::Simulator &s) {
                                  onFirmware(s, [](Firmware &f) { f.faults.errorInsteadOfStart = true; });
                              },
                              "Programming failed: PGM_START Response not received", 1003},
                      Failure{"ErrorAfterStart",
                              [](sim::Simulator &s) {
                                  onFirmware(s, [](Firmware &f) { f.faults.errorAfterStart = true; });
                              },
                              "Programming failed: Report Error Found", 1002},
                      Failure{"ErrorDuringWrites",
                              [](sim::Simulator &s) {
                                  onFirmware(s, [](Firmware &f) { f.faults.errorAfterWrites = 100; });
                              },
                              "Programming failed: Report Error Found", 1002},
                      Failure{"WrongEchoFiveTimes",
                              [](sim::Simulator &s) {
                                  onFirmware(s, [](Firmware &f) { f.faults.wrongEchoes = 5; });
                              },
                              "Programming failed: Failed to write data", 1006},
                      Failure{"WrongSegmentEcho",
                              [](sim::Simulator &s) {
                                  onFirmware(s, [](Firmware &f) { f.faults.wrongSegmentEchoes = 1; });
                              },
                              "Programming failed: Failed to write Extended Address", 1007},
                      Failure{"NoEcho",
                              [](sim::Simulator &s) {
                                  auto f = sim::Fault::onModule(sim::FaultKind::Silence, MODULE, PGM_WRITE4);
                                  f.times = 5;
                                  s.addFault(f);
                              },
                              "Programming failed: PGM_EXTADDRESS Fail to response", 1005}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FirmwareTest, ReportsTheErrorReportInItsBox) {
    connect();
    std::string path = image("fw_M60.hex", pattern(64), 0, {"-intel"});
    firmware([](Firmware &f) { return f.faults.errorAfterStart = true; });
    downloadDialog();
    ASSERT_TRUE(download(path, MODULE, "Download Failed(1002)"));
    EXPECT_EQ(script_.boxes().back().text,
              "Report Error found during download.\r\nReport Index:0x102,  Report Data:0xDEAD.");
}

// The records before a bad one are programmed; then the download fails.
TEST_F(FirmwareTest, ProgramsUpToAMalformedRecord) {
    connect();
    std::string path =
        files_.write("fw_M60.hex", ":0400000001020304F2\r\n:04000400GG060708E2\r\n:00000001FF\r\n");
    downloadDialog();
    ui::test::setText(*download_, CFirmwareTransferDialog::IDC_FILE_NAME, path);
    ASSERT_TRUE(selectModule(*download_, MODULE));
    expectBox("File Error"); // the scan: "Error in formating data."
    script_.answerBox(ui::IDOK);
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    expectBox("Download Failed(1010)");
    ASSERT_TRUE(finish(*download_, 20000));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS),
              "Programming failed: Data file format error.");
    auto flash = firmware([](Firmware &f) { return f.image(MODULE, 60, 7); });
    EXPECT_EQ(flash, (std::vector<uint8_t>{1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(FirmwareTest, TerminatesDuringTheEraseWhenTheUserSaysYes) {
    connect();
    std::string path = image("fw_M60.hex", pattern(64), 0, {"-intel"});
    firmware([](Firmware &f) { return f.faults.eraseMs = 3000; });
    downloadDialog();
    ui::test::setText(*download_, CFirmwareTransferDialog::IDC_FILE_NAME, path);
    ASSERT_TRUE(selectModule(*download_, MODULE));
    script_.answerBox(ui::IDOK);
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    ASSERT_TRUE(
        ui::test::pumpUntil([&] { return download_->State() == CFirmwareTransferDialog::STATE_ERASE_WAIT; }));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_DOWNLOAD), "Terminate");
    EXPECT_FALSE(ui::test::enabled(*download_, CFirmwareTransferDialog::IDC_QUIT));
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Are you sure you want to terminate the firmware programing?\r\n");
        return ui::IDYES;
    });
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    ASSERT_TRUE(finish(*download_, 2000));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS),
              "Programming failed: Terminated by user!");
    // The module is told that the transfer ended without success.
    EXPECT_EQ(endData(MODULE), 0);
}

// Escape and the close box leave a running transfer alone, as the disabled
// Quit does: the module gets its end command and the link is free again.
TEST_F(FirmwareTest, StaysOpenWhileATransferRuns) {
    CQivCom &com = connect();
    CFirmwareTransferWindows windows(com);
    std::string path = image("fw_M60.hex", pattern(64), 0, {"-intel"});
    // A slow erase keeps the transfer running while the user tries to leave.
    firmware([](Firmware &f) { return f.faults.eraseMs = 3000; });
    script_.onModal([&](ui::Dialog &dialog) {
        auto &download = dynamic_cast<CDownLoadDialog &>(dialog);
        ui::test::setText(download, CFirmwareTransferDialog::IDC_FILE_NAME, path);
        EXPECT_TRUE(selectModule(download, MODULE));
        script_.answerBox(ui::IDOK);
        ui::test::click(download, CDownLoadDialog::IDC_DOWNLOAD);
        EXPECT_TRUE(ui::test::pumpUntil(
            [&] { return download.State() == CFirmwareTransferDialog::STATE_ERASE_WAIT; }));
        ui::test::pressKey(download, ui::VK_ESCAPE);
        ui::test::pump();
        ASSERT_TRUE(download.isModal());
        ui::test::closeWindow(download);
        ui::test::pump();
        ASSERT_TRUE(download.isModal());
        EXPECT_NE(download.State(), CFirmwareTransferDialog::STATE_IDLE);
        script_.answerBox(ui::IDYES);
        ui::test::click(download, CDownLoadDialog::IDC_DOWNLOAD);
        EXPECT_TRUE(finish(download, 5000));
        EXPECT_EQ(endData(MODULE), 0);
        EXPECT_EQ(com.m_TransferRunning, 0u);
        ui::test::pressKey(download, ui::VK_ESCAPE);
    });
    EXPECT_EQ(com.ShowDownLoad(), ui::IDCANCEL);
}

// While one transfer runs no other starts: neither through the entries
// (the setup dialog's firmware buttons use them) nor from a dialog that was
// already open. The running download ends well.
TEST_F(FirmwareTest, NoSecondTransferStartsWhileOneRuns) {
    CQivCom &com = connect();
    CFirmwareTransferWindows windows(com);
    std::string path = image("fw_M60.hex", pattern(64), 0, {"-intel"});
    firmware([](Firmware &f) { return f.faults.eraseMs = 1500; });
    uploadDialog();
    int modals = 0;
    script_.onModal([&](ui::Dialog &dialog) {
        if (++modals > 1) {
            ADD_FAILURE() << "opened during the transfer: " << dialog.GetWindowText();
            dialog.EndDialog(ui::IDCANCEL);
            return;
        }
        auto &download = dynamic_cast<CDownLoadDialog &>(dialog);
        ui::test::setText(download, CFirmwareTransferDialog::IDC_FILE_NAME, path);
        EXPECT_TRUE(selectModule(download, MODULE));
        script_.answerBox(ui::IDOK);
        ui::test::click(download, CDownLoadDialog::IDC_DOWNLOAD);
        EXPECT_TRUE(ui::test::pumpUntil(
            [&] { return download.State() == CFirmwareTransferDialog::STATE_ERASE_WAIT; }));
        EXPECT_EQ(com.ShowUpLoad(), -23);
        EXPECT_EQ(com.ShowDownLoad(), -23);

        ui::test::setText(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME, files_.path("up_M60"));
        EXPECT_TRUE(selectModule(*upload_, MODULE));
        script_.answerBox([](const ui::test::BoxRecord &box) {
            EXPECT_EQ(box.text, "A firmware transfer is already running.");
            EXPECT_EQ(box.caption, "Request denied");
            return ui::IDOK;
        });
        ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
        EXPECT_EQ(upload_->State(), CFirmwareTransferDialog::STATE_IDLE);

        expectBox("Completed");
        EXPECT_TRUE(finish(download, 20000));
        EXPECT_EQ(ui::test::text(download, CDownLoadDialog::IDC_STATUS),
                  "Programming completed successfully!");
        ui::test::click(download, CFirmwareTransferDialog::IDC_QUIT);
    });
    EXPECT_EQ(com.ShowDownLoad(), ui::IDCANCEL);
    EXPECT_EQ(modals, 1);
    EXPECT_EQ(firmware([](Firmware &f) { return f.image(MODULE, 60, 63); }), pattern(64));
}

// The status line after a word: bytes done and the total in kilobytes, the
// minutes left from the time per byte so far (a fraction of a millisecond
// on a fast link), and the retries once there are any.
TEST_F(FirmwareTest, StatusLineShowsProgressTimeLeftAndRetries) {
    struct Probe : CDownLoadDialog {
        using CDownLoadDialog::CDownLoadDialog;
        uint32_t ProgressTotal() const override { return 131000; }
        std::string status(uint32_t done, uint32_t elapsedMs, uint32_t retries) {
            m_BytesDone = done;
            m_RetryCount = retries;
            m_StartTick = sys::GetTickCount() - elapsedMs;
            WordStatus(0x1F00);
            ShowProgress(true);
            return ui::test::text(*this, IDC_STATUS);
        }
    };
    struct Case {
        uint32_t done, elapsedMs, retries;
        const char *status;
    } cases[] = {
        {10000, 4000, 0, "Programming(0x1F00) 10/131KByte 0.81Min "},
        {65536, 10000, 0, "Programming(0x1F00) 65/131KByte 0.17Min "},
        {512, 9000, 3, "Programming(0x1F00) 0/131KByte 38.23Min     Retrys=3"},
    };
    CQivCom &com = connect();
    for (const Case &c : cases) {
        Probe probe(com);
        ASSERT_TRUE(probe.Create(nullptr, true));
        EXPECT_EQ(probe.status(c.done, c.elapsedMs, c.retries), c.status);
    }
}

// A word's line waits for the bar: both are shown when the tick ends, at
// most twenty times a second, however many lines come in between. A step's or failure's text is shown at once and is
// not covered afterwards by a word's line that was still waiting.
TEST_F(FirmwareTest, WordLinesAreShownWithTheBarAndAStepTextIsNotCovered) {
    struct Probe : CDownLoadDialog {
        using CDownLoadDialog::CDownLoadDialog;
        uint32_t ProgressTotal() const override { return 131000; }
        using CDownLoadDialog::ShowProgress;
        using CDownLoadDialog::Status;
        using CDownLoadDialog::WordStatus;
        // The words up to the next one with a line of its own.
        void nextLine(uint32_t address) {
            for (int word = 0; word < 129; ++word)
                WordStatus(address);
        }
        std::string status() { return ui::test::text(*this, IDC_STATUS); }
    };
    CQivCom &com = connect();
    Probe probe(com);
    ASSERT_TRUE(probe.Create(nullptr, true));
    sys::test::freezeTick(true); // the rhythm is read off the tick alone
    probe.Status("Erasing device... Please wait!");
    probe.WordStatus(0x100);
    EXPECT_EQ(probe.status(), "Erasing device... Please wait!");
    probe.ShowProgress(false);
    EXPECT_EQ(probe.status(), "Programming(0x100) 0/131KByte 0.00Min ");
    probe.nextLine(0x200);
    probe.ShowProgress(false); // within the twentieth of a second
    EXPECT_EQ(probe.status(), "Programming(0x100) 0/131KByte 0.00Min ");
    sys::test::setTick(sys::GetTickCount() + 50);
    probe.ShowProgress(false);
    EXPECT_EQ(probe.status(), "Programming(0x200) 0/131KByte 0.00Min ");
    probe.nextLine(0x300);
    probe.Status("Programming failed: Failed to write data");
    probe.ShowProgress(true);
    EXPECT_EQ(probe.status(), "Programming failed: Failed to write data");
    sys::test::resetTick();
}

// A closed link (a failure closes it) is reopened with the stored settings
// before a transfer or a dialog; without a controller the user is told the
// link is closed, not that the interface cannot take firmware.
// A controller that went away and came back on the same port: the failed
// download closes the link with one box, and the next one opens it again
// with the stored settings and completes.
TEST_F(FirmwareTest, ADownloadAfterTheControllerRestartedReopensAndCompletes) {
    CQivCom &com = connectTcp();
    uint16_t port = static_cast<uint16_t>(com.m_Settings.IPPort);
    std::string path = image("fw_M60.hex", pattern(64), 0, {"-intel"});
    downloadDialog();
    sim_.reset();
    ASSERT_TRUE(download(path, MODULE, "Download Failed(1003)"));
    EXPECT_EQ(com.IsOpen(), 0);
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].caption.rfind("Closing Device! Failed to", 0), 0u) << host().boxes[0].caption;

    sim_ = std::make_unique<sim::Simulator>("demo");
    ASSERT_EQ(sim_->serveTcp(port), port);
    ASSERT_TRUE(download(path, MODULE));
    EXPECT_NE(com.IsOpen(), 0);
    EXPECT_EQ(firmware([](Firmware &f) { return f.image(MODULE, 60, 63); }), pattern(64));
    EXPECT_EQ(host().boxes.size(), 1u);
}

TEST_F(FirmwareTest, AClosedLinkIsReopenedForATransfer) {
    CQivCom &com = connect();
    std::string path = image("fw_M60.hex", pattern(64), 0, {"-intel"});
    downloadDialog();
    com.Close();
    ASSERT_TRUE(download(path, MODULE));
    EXPECT_NE(com.IsOpen(), 0);
    EXPECT_EQ(firmware([](Firmware &f) { return f.image(MODULE, 60, 63); }), pattern(64));

    CFirmwareTransferWindows windows(com);
    com.Close();
    com.m_InterfaceVersion = 0.0; // never detected
    script_.onModal([&](ui::Dialog &dialog) { ui::test::click(dialog, CFirmwareTransferDialog::IDC_QUIT); });
    EXPECT_EQ(com.ShowUpLoad(), ui::IDCANCEL);
    EXPECT_TRUE(host().boxes.empty()) << host().boxes.front().text;

    com.Close();
    setenv("QIV_COM1", (registryRoot_.path() + "/no-such-port").c_str(), 1); // the controller has gone
    EXPECT_EQ(com.ShowDownLoad(), -10);
    ASSERT_FALSE(host().boxes.empty());
    EXPECT_EQ(host().boxes.back().text, "Communication port not opened!");
}

} // namespace
} // namespace qivtest

namespace qivtest {
namespace {

// The communication object's entries: the version gates, the modal run and
// a second call while the dialog is open.
TEST_F(FirmwareTest, OpensTheDialogsFromTheCommunicationObject) {
    struct Gate {
        const char *profile;
        int (CQivCom::*show)();
        const char *text;
    } gates[] = {{"v8.4", &CQivCom::ShowDownLoad, "Firmware downloads not available on this interface."},
                 {"v10", &CQivCom::ShowUpLoad, "Firmware uploads not available on this interface."}};
    for (const Gate &gate : gates) {
        CQivCom &com = connect(gate.profile);
        CFirmwareTransferWindows windows(com);
        EXPECT_EQ((com.*gate.show)(), -6) << gate.profile;
        ASSERT_FALSE(host().boxes.empty());
        EXPECT_EQ(host().boxes.back().text, gate.text);
        EXPECT_EQ(host().boxes.back().caption, "Request denied");
    }

    CQivCom &com = connect();
    CFirmwareTransferWindows windows(com);
    script_.onModal([&](ui::Dialog &dialog) {
        EXPECT_EQ(dialog.GetWindowText(), "QIV Firmware Upload v2.1");
        EXPECT_EQ(com.ShowUpLoad(), -23);
        ui::test::click(dialog, CFirmwareTransferDialog::IDC_QUIT);
    });
    EXPECT_EQ(com.ShowUpLoad(), ui::IDCANCEL);
}

} // namespace
} // namespace qivtest

namespace qivtest {
namespace {

// The controller goes away: before the start nothing can be sent; a serial
// line that stops taking bytes after a word's echo fails the next word; a
// socket still takes the next word, and its echo never comes. The dialog
// ends the transfer, keeps the words already programmed and is ready again.
struct LostLink {
    const char *name;
    bool tcp;
    int afterWrites; // 0: the controller is gone before the start
    uint32_t error;
    const char *box;
    const char *status;
};

class LinkLostTest : public FirmwareTest, public ::testing::WithParamInterface<LostLink> {};

TEST_P(LinkLostTest, EndsTheTransferAndKeepsWhatWasProgrammed) {
    const LostLink &lost = GetParam();
    store("TxTimeOut", 300); // how long a write waits for a line that takes nothing
    if (lost.tcp)
        connectTcp();
    else
        connect();
    auto bytes = pattern(4096);
    std::string path = image("fw_M60.hex", bytes, 0, {"-intel"});
    downloadDialog();
    if (lost.afterWrites == 0)
        sim_->stop();
    else if (lost.tcp)
        firmware([&](Firmware &f) { return f.faults.dropAfterWrites = lost.afterWrites; });
    else
        firmware([&](Firmware &f) { return f.faults.stallAfterWrites = lost.afterWrites; });
    ASSERT_TRUE(download(path, MODULE, "Download Failed(" + std::to_string(lost.error) + ")"));
    EXPECT_EQ(script_.boxes().back().text, lost.box);
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS), lost.status);
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_DOWNLOAD), "Download");
    EXPECT_TRUE(ui::test::enabled(*download_, CFirmwareTransferDialog::IDC_QUIT));
    if (lost.afterWrites > 0) {
        size_t programmed = 4 * static_cast<size_t>(lost.afterWrites);
        auto flash = firmware([&](Firmware &f) { return f.image(MODULE, 60, 4095); });
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + programmed, flash.begin()));
        EXPECT_TRUE(
            std::all_of(flash.begin() + programmed, flash.end(), [](uint8_t b) { return b == 0xFF; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transports, LinkLostTest,
    ::testing::Values(LostLink{"GoneBeforeTheStart", false, 0, 1001, "Failed to send PGM_START to module.",
                               "Programming failed: PGM_START Failed to send"},
                      LostLink{"SerialLineStopsBetweenWords", false, 100, 1004,
                               "PGM_EXTADDRESS Failed to send",
                               "Programming failed:  PGM_EXTADDRESS Failed to send"},
                      LostLink{"SocketLostBetweenWords", true, 100, 1005, "PGM_EXTADDRESS Fail to response",
                               "Programming failed: PGM_EXTADDRESS Fail to response"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qivtest
