#include "FirmwareFixture.h"

#include <functional>
#include <regex>

namespace qivtest {
namespace {

using sim::Firmware;

constexpr uint8_t MODULE = 5;

// What an upload file holds, as srec_cat reads it back: the bytes from 0 to
// the last address.
std::vector<uint8_t> readBack(TempFolder &files, const std::string &path) {
    std::string binary = files.path("readback.bin");
    EXPECT_EQ(RunTool({"srec_cat", path, "-intel", "-o", binary, "-binary"}), 0);
    return readBytes(binary);
}

size_t dataRecords(const std::string &path) {
    std::string text = readText(path);
    size_t count = 0;
    for (size_t at = text.find(":10"); at != std::string::npos; at = text.find("\n:10", at + 1))
        ++count;
    return count;
}

// The file the upload wrote: the name typed plus the date and time.
std::string uploadedFile(CUpLoadDialog &dialog) {
    return dialog.PathName();
}

TEST_F(FirmwareTest, ReadsBackWhatWasDownloadedToAModule) {
    connect();
    auto bytes = pattern(512, 3);
    downloadDialog();
    ASSERT_TRUE(download(image("fw_M60.hex", bytes, 0, {"-intel"}), MODULE));
    uploadDialog();
    ASSERT_TRUE(upload(files_.path("back_M60"), MODULE));
    std::string path = uploadedFile(*upload_);
    EXPECT_TRUE(std::regex_match(path, std::regex(".*/back_M60_\\d\\d-\\d\\d-\\d{4}_\\d{4}\\.HEX"))) << path;
    EXPECT_EQ(readBack(files_, path), bytes);
    EXPECT_EQ(dataRecords(path), 32u);
    EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS), "Reading completed successfully!");
    EXPECT_EQ(endData(MODULE), 1);
    EXPECT_TRUE(ui::test::grab(*upload_, picturePath("upload-dialog")));
}

// The interface's personality memory there and back: after each transfer
// the interface is sent back to its application and the link reopened
// with the stored settings.
TEST_F(FirmwareTest, ReadsBackWhatWasDownloadedToTheInterface) {
    connect();
    auto bytes = pattern(0x1500, 9);
    downloadDialog();
    ASSERT_TRUE(download(image("fw_M60.hex", bytes, 0, {"-intel"}), 32));
    EXPECT_EQ(com_->m_Settings.RxTimeOut, 1000u);
    uploadDialog();
    ASSERT_TRUE(upload(files_.path("iface_M60"), 32));
    EXPECT_EQ(readBack(files_, uploadedFile(*upload_)), bytes);
    EXPECT_EQ(sent(32, 'S'), (std::vector<uint32_t>{0, 0}));
    EXPECT_NE(com_->IsOpen(), 0);
}

TEST_F(FirmwareTest, SwitchesTheInterfaceToItsBootCodeAndBack) {
    connect();
    auto bytes = pattern(256);
    downloadDialog();
    ASSERT_TRUE(download(image("fw_M10.hex", bytes, 0, {"-intel"}), 32));
    EXPECT_EQ(firmware([](Firmware &f) { return f.image(32, 10, 255); }), bytes);
    EXPECT_EQ(sent(32, 'S'), (std::vector<uint32_t>{1, 0}));
    EXPECT_FALSE(sim_->edit([](sim::Controller &c) { return c.boot; }));
    // Back on the stored rate, with the version detected again.
    EXPECT_EQ(com_->m_Settings.Baud, 5);
    EXPECT_EQ(com_->m_Settings.AutoDetect, 1u);
    EXPECT_NE(com_->IsOpen(), 0);
    EXPECT_EQ(com_->m_WrapperMode, 1u);
}

// Over TCP/IP the interface's restart drops the connection; the library
// logs in again each time.
// While the interface restarts into its boot code the link is down, so the
// transfer cannot be terminated then; once the link is back it can, and
// the link stays open on the boot code's rate.
TEST_F(FirmwareTest, TheSwitchToTheBootCodeCannotBeTerminated) {
    connect();
    downloadDialog();
    ui::test::setText(*download_, CFirmwareTransferDialog::IDC_FILE_NAME,
                      image("fw_M10.hex", pattern(64), 0, {"-intel"}));
    ASSERT_TRUE(selectModule(*download_, 32));
    firmware([](Firmware &f) { return f.faults.eraseMs = 3000; });
    // With the tick held, the reset wait cannot run out before the
    // controller has taken the switch, however late a loaded machine lets
    // it; it is passed over once the controller has.
    sys::test::freezeTick(true);
    script_.answerBox(ui::IDOK);
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    ASSERT_TRUE(ui::test::pumpUntil([&] {
        return ui::test::text(*download_, CDownLoadDialog::IDC_STATUS) == "Waiting for Reset... Please wait!";
    }));
    EXPECT_FALSE(ui::test::enabled(*download_, CDownLoadDialog::IDC_DOWNLOAD));
    ASSERT_TRUE(ui::test::pumpUntil([&] { return sim_->edit([](sim::Controller &c) { return c.boot; }); }));
    sys::test::freezeTick(false);
    sys::test::setTick(sys::GetTickCount() + 3000);
    ASSERT_TRUE(ui::test::pumpUntil(
        [&] { return download_->State() == CFirmwareTransferDialog::STATE_ERASE_WAIT; }, 10000));
    script_.answerBox(ui::IDYES);
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    ASSERT_TRUE(finish(*download_, 5000));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS),
              "Programming failed: Terminated by user!");
    EXPECT_EQ(endData(32), 0);
    EXPECT_NE(com_->IsOpen(), 0);
    EXPECT_TRUE(ui::test::enabled(*download_, CDownLoadDialog::IDC_DOWNLOAD));
}

TEST_F(FirmwareTest, SwitchesTheInterfaceOverTcp) {
    connectTcp();
    auto bytes = pattern(64);
    downloadDialog();
    ASSERT_TRUE(download(image("fw_M10.hex", bytes, 0, {"-intel"}), 32));
    EXPECT_EQ(firmware([](Firmware &f) { return f.image(32, 10, 63); }), bytes);
    EXPECT_EQ(sent(32, 'S'), (std::vector<uint32_t>{1, 0}));
    EXPECT_NE(com_->IsOpen(), 0);
    EXPECT_EQ(com_->m_WrapperMode, 1u);
}

// Once the image is in, the wait for the interface's restart cannot be
// terminated: the link is reopened on its stored settings and the download
// ends as the success it is.
TEST_F(FirmwareTest, TheRestartAfterATransferCannotBeTerminated) {
    connect("boot");
    downloadDialog();
    ui::test::setText(*download_, CFirmwareTransferDialog::IDC_FILE_NAME,
                      image("fw_M10.hex", pattern(64), 0, {"-intel"}));
    ASSERT_TRUE(selectModule(*download_, 32));
    script_.answerBox(ui::IDOK);
    ui::test::click(*download_, CDownLoadDialog::IDC_DOWNLOAD);
    expectBox("Completed");
    ASSERT_TRUE(ui::test::pumpUntil(
        [&] { return download_->State() == CFirmwareTransferDialog::STATE_RESTART_WAIT; }, 20000));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS),
              "Changing to application mode... Please wait!");
    EXPECT_FALSE(ui::test::enabled(*download_, CDownLoadDialog::IDC_DOWNLOAD));
    ASSERT_TRUE(finish(*download_, 10000));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS), "Programming completed successfully!");
    EXPECT_TRUE(ui::test::enabled(*download_, CDownLoadDialog::IDC_DOWNLOAD));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_DOWNLOAD), "Download");
    EXPECT_NE(com_->IsOpen(), 0);
}

TEST_F(FirmwareTest, SkipsTheSwitchWhenTheBootCodeRunsAlready) {
    connect("boot");
    downloadDialog();
    EXPECT_EQ(download_->item<ui::ComboBox>(CFirmwareTransferDialog::IDC_MODULE_LIST)->GetCount(), 1);
    ASSERT_TRUE(download(image("fw_M10.hex", pattern(64), 0, {"-intel"}), 32));
    EXPECT_EQ(sent(32, 'S'), std::vector<uint32_t>{0});
}

TEST_F(FirmwareTest, GivesUpWhenTheBootCodeDoesNotAnswer) {
    connect();
    firmware([](Firmware &f) { return f.faults.bootRefused = true; });
    downloadDialog();
    ASSERT_TRUE(download(image("fw_M10.hex", pattern(64), 0, {"-intel"}), 32, "Download Failed(1011)"));
    EXPECT_EQ(ui::test::text(*download_, CDownLoadDialog::IDC_STATUS),
              "Programming failed: Failed to switch to boot mode.");
    EXPECT_EQ(com_->IsOpen(), 0);
    EXPECT_FALSE(download_->IsWindowVisible());
    EXPECT_TRUE(sent(32, PGM_END).empty());
}

// A module is not read in its code mode, whether the name gives the mode or
// the prompt's default does: the user is told why, nothing starts and the
// name is left as typed.
TEST_F(FirmwareTest, DoesNotUploadAModuleInItsCodeModeAndSaysWhy) {
    connect();
    uploadDialog();
    for (const std::string &name : {files_.path("code_M10"), files_.path("backup")}) {
        ui::test::setText(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME, name);
        ASSERT_TRUE(selectModule(*upload_, MODULE));
        if (name.find("_M") == std::string::npos)
            script_.onModal([](ui::Dialog &prompt) { ui::test::click(prompt, ui::IDOK); });
        expectBox("Upload not possible");
        ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
        ASSERT_FALSE(script_.boxes().empty()) << name;
        EXPECT_NE(script_.boxes().back().text.find("Mode: 10 - Application Code"), std::string::npos)
            << script_.boxes().back().text;
        EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS),
                  "Nothing uploaded: the device cannot be read in this mode.");
        EXPECT_EQ(ui::test::text(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME), name);
        EXPECT_EQ(upload_->State(), 0u);
    }
    EXPECT_TRUE(sent(MODULE, RD_PGM_START).empty());
}

// A bank count in the start reply replaces the prompted one; 0 does not.
TEST_F(FirmwareTest, TakesTheBankCountFromTheInterface) {
    for (uint16_t banks : {6, 0}) {
        connect();
        firmware([&](Firmware &f) { return f.dataBanks = banks; });
        uploadDialog();
        ui::test::setText(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME, files_.path("data_M11"));
        ASSERT_TRUE(selectModule(*upload_, 32));
        script_.onModal([](ui::Dialog &prompt) { ui::test::click(prompt, ui::IDCANCEL); });
        script_.answerBox(ui::IDOK);
        ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
        ASSERT_TRUE(ui::test::pumpUntil([&] { return upload_->BytesDone() > 0; }));
        EXPECT_EQ(upload_->LastAddress(), (banks ? banks : 4u) * 0x10000u - 1) << banks;
        script_.answerBox(ui::IDYES);
        ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
        ASSERT_TRUE(finish(*upload_, 2000));
        EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS), "Reading failed: Terminated by user!");
        upload_.reset();
    }
}

// The mode and the date are appended to the name as typed, again on every
// press of Upload.
TEST_F(FirmwareTest, AppendsModeAndDateToTheFileName) {
    connect();
    uploadDialog();
    ui::test::setText(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME, "backup");
    ASSERT_TRUE(selectModule(*upload_, INTERFACE_DEVNUM));
    script_.onModal([](ui::Dialog &prompt) { ui::test::click(prompt, ui::IDOK); });
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.caption, "Confirm firmware Upload");
        EXPECT_NE(box.text.find(
                      "FileType: Unknown   FileSize:0 bytes   Upload:0.5 Minutes\r\nMode: 10 - Application "
                      "Code\r\n"),
                  std::string::npos)
            << box.text;
        return ui::IDCANCEL;
    });
    ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
    std::string once = ui::test::text(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME);
    EXPECT_TRUE(std::regex_match(once, std::regex("backup_M10_\\d\\d-\\d\\d-\\d{4}_\\d{4}\\.HEX"))) << once;
    script_.answerBox(ui::IDCANCEL);
    ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
    std::string twice = ui::test::text(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME);
    EXPECT_TRUE(std::regex_match(twice, std::regex("backup_M10_.{15}\\.HEX_.{15}\\.HEX"))) << twice;
}

// An output file that cannot be made ends the upload as a failure.
TEST_F(FirmwareTest, FailsWhenTheOutputFileCannotBeCreated) {
    connect();
    uploadDialog();
    ui::test::setText(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME, files_.path("missing/dir/out_M60"));
    ASSERT_TRUE(selectModule(*upload_, MODULE));
    script_.answerBox(ui::IDOK);
    ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
    expectBox("File Error");
    ASSERT_TRUE(finish(*upload_, 10000));
    EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS), "Reading failed: Unable to write file.");
    EXPECT_EQ(endData(MODULE), 0);
}

TEST_F(FirmwareTest, FailsAfterFiveReadsAtTheWrongAddress) {
    connect();
    firmware([](Firmware &f) { return f.faults.wrongReads = 5; });
    uploadDialog();
    ASSERT_TRUE(upload(files_.path("out_M60"), MODULE, "Upload Failed(1006)"));
    EXPECT_EQ(script_.boxes().back().text, "Failed to read data(0x0) at address(0x0)");
    EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS), "Reading failed: Failed to write data");
    EXPECT_EQ(endData(MODULE), 0);
}

// The upload's own texts for the failures that end it.
TEST_F(FirmwareTest, UploadFailuresShowTheirOwnTexts) {
    struct Case {
        uint32_t error;
        std::function<void(sim::Simulator &)> fault;
        const char *box;
        const char *status;
    } cases[] = {
        {1002,
         [](sim::Simulator &s) {
             s.edit([](sim::Controller &c) { c.firmware.faults.errorAfterStart = true; });
         },
         "Report Error found during Upload.\r\nReport Index:0x102,  Report Data:0xDEAD.",
         "Programming failed: Report Error Found"},
        {1003,
         [](sim::Simulator &s) {
             s.edit([](sim::Controller &c) { c.firmware.faults.errorInsteadOfStart = true; });
         },
         "PGM_START Response not received.\nDevice error or failed to erase flash.",
         "Programming failed: RD_PGM_START Response not received"},
        {1005,
         [](sim::Simulator &s) {
             s.addFault(sim::Fault::onModule(sim::FaultKind::Silence, MODULE, PGM_EXTADDRESS));
         },
         "PGM_EXTADDRESS Fail to response", "Reading failed: PGM_EXTADDRESS Fail to response"},
        {1007,
         [](sim::Simulator &s) {
             s.edit([](sim::Controller &c) { c.firmware.faults.wrongSegmentEchoes = 1; });
         },
         "Failed to read Extended Address(0x0)", "Reading failed: Failed to write Extended Address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        connect();
        c.fault(*sim_);
        uploadDialog();
        ASSERT_TRUE(upload(files_.path("out_M60"), MODULE, "Upload Failed(" + std::to_string(c.error) + ")"));
        EXPECT_EQ(script_.boxes().back().text, c.box);
        EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS), c.status);
        upload_.reset();
        com_.reset();
    }
}

// The interface's image is read and sent back to its application, but the
// interface does not come back: the link cannot be reopened, the upload
// ends with its own texts, the link stays closed and the dialog closes.
TEST_F(FirmwareTest, AnInterfaceThatDoesNotComeBackAfterAnUploadEndsTheDialog) {
    connect();
    uploadDialog();
    ui::test::setText(*upload_, CFirmwareTransferDialog::IDC_FILE_NAME, files_.path("iface_M60"));
    ASSERT_TRUE(selectModule(*upload_, 32));
    script_.answerBox(ui::IDOK);
    expectBox("Upload Failed(1011)");
    ui::test::click(*upload_, CUpLoadDialog::IDC_UPLOAD);
    ASSERT_TRUE(ui::test::pumpUntil(
        [&] { return upload_->State() == CFirmwareTransferDialog::STATE_RESTART_WAIT; }, 20000));
    sim_->stop();
    sys::test::setTick(sys::GetTickCount() + 6000);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return upload_->State() == CFirmwareTransferDialog::STATE_IDLE; }));
    EXPECT_EQ(script_.boxes().back().text, "Failed to switch to boot mode.");
    EXPECT_EQ(ui::test::text(*upload_, CUpLoadDialog::IDC_STATUS),
              "Reading failed: Failed to switch to boot mode.");
    EXPECT_EQ(com_->IsOpen(), 0);
    EXPECT_FALSE(upload_->IsWindowVisible());
    EXPECT_EQ(com_->m_TransferRunning, 0u);
}

// An upload across a 64 KiB boundary: the file holds the second segment
// behind an extended-address record, and srec_cat reads back every byte.
TEST_F(FirmwareTest, UploadAcrossASegmentBoundary) {
    connect();
    std::vector<uint8_t> bytes = pattern(0x20000, 5);
    firmware([&](Firmware &f) {
        f.dataBanks = 2;
        Firmware::Flash &flash = f.flash(32, 11);
        for (uint32_t a = 0; a < bytes.size(); ++a)
            flash[a] = bytes[a];
        return 0;
    });
    uploadDialog();
    script_.onModal([](ui::Dialog &prompt) { ui::test::click(prompt, ui::IDOK); });
    ASSERT_TRUE(upload(files_.path("data_M11"), 32, "Completed", 120000));
    std::string path = uploadedFile(*upload_);
    EXPECT_EQ(upload_->LastAddress(), 0x1FFFFu);
    EXPECT_EQ(readBack(files_, path), bytes);
    EXPECT_NE(readText(path).find(":020000040001F9"), std::string::npos);
}

} // namespace
} // namespace qivtest
