// The configurator's dialog on the offscreen platform, against the
// simulated controller.
#include "JulianDay.h"
#include "Qiv1WireDlg.h"
#include "Qiv1WireResources.h"
#include "RecordFile.h"
#include "RecordViews.h"
#include "ResourceIds.h"
#include "UsbFixture.h"

#include "sim/controller.h"
#include "testing/ui/test_driver.h"
#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/test_hooks.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture for the configurator dialog, run against the fixture's simulated controller. Members are
// declared in the order script, port, dialog. That order lets `dialog{port}` bind to a port that
// is already built, and it destroys the dialog before the port and the script it may still call.
class DialogTest : public UsbSimFixture {
protected:
    // Runs the base set-up first so the simulator and its device node exist, then registers the
    // dialog's resources before any test calls Create.
    void SetUp() override {
        UsbSimFixture::SetUp();
        RegisterQiv1WireResources();
    }
    // Destroys the window only if a test left one. Tests that end with DoModal or call
    // DestroyWindow themselves leave none.
    void TearDown() override {
        if (dialog.IsWindow())
            dialog.DestroyWindow();
        UsbSimFixture::TearDown();
    }

    // Creates the dialog with no parent window. The result tells whether creation succeeded, so
    // tests wrap it in ASSERT_TRUE.
    bool open() { return dialog.Create(nullptr, true); }

    std::string text(int id) { return ui::test::text(dialog, id); }
    // Reads a bank's 40 bytes straight from the simulated module's memory, bypassing the port.
    // This gives tests the ground truth that a read through the dialog should match.
    std::array<uint8_t, 40> chip(int module, int bank) {
        return sim.edit(
            [&](sim::Controller &c) { return c.module(module)->oneWire[static_cast<size_t>(bank)]; });
    }
    // Writes a record's bytes into the simulated chip, so the next Refresh reads them.
    void setChip(int module, int bank, const OneWireRecord &r) {
        sim.edit([&](sim::Controller &c) { c.module(module)->oneWire[static_cast<size_t>(bank)] = r.bytes; });
    }
    // Selects a module by its exact combo line, spacing and version included, e.g. "10 VRAK
    // V1.2".
    void chooseModule(const std::string &line) { ui::test::chooseText(dialog, IDC_MODULE, line); }
    int currentTab() { return dialog.item<ui::TabCtrl>(IDC_DEVICE_TAB)->GetCurSel(); }
    // Collects the texts of the visible parameter labels in PARAM_LABEL_IDS order. Index 0 is
    // therefore the first field of the tab now shown, and the size counts that tab's fields.
    std::vector<std::string> shownLabels() {
        std::vector<std::string> out;
        for (int id : PARAM_LABEL_IDS)
            if (ui::test::visible(dialog, id))
                out.push_back(text(id));
        return out;
    }
    // The password box is modal, so its handler must be queued before the system command opens it.
    // Otherwise the command would block with no one to answer.
    void unlock() {
        script.onModal([](ui::Dialog &d) {
            ui::test::type(d, IDC_PASSWORD_EDIT, "352.40805");
            ui::test::click(d, ui::IDOK);
        });
        ui::test::systemCommand(dialog, IDM_PASSWORD);
    }
    // The record as the dialog would write it to a file.
    OneWireRecord saved() {
        // Each call overwrites the same check.owi. A failed read marks the test failed with the
        // reader's reason and returns a default record.
        const std::string path = dir + "/check.owi";
        script.answerFile(path);
        ui::test::systemCommand(dialog, IDM_SAVE);
        OneWireRecord r;
        std::string reason;
        EXPECT_TRUE(ReadRecordFile(path, r, reason)) << reason;
        return r;
    }

    ui::test::Script script;
    CUsbPort port;
    CQiv1WireDlg dialog{port};
};

TEST_F(DialogTest, StartsLockedWithTheFirstControllerScanned) {
    ASSERT_TRUE(open());
    // The title is compared in full, version and date text included.
    EXPECT_EQ(dialog.GetWindowText(), "QIV 1 Wire Interface - V1.7  2/11/2010");
    EXPECT_EQ(text(IDC_INTERFACE), node);
    auto *modules = dialog.item<ui::ComboBox>(IDC_MODULE);
    // The four lines are sorted as strings, not as numbers.
    ASSERT_EQ(modules->GetCount(), 4);
    // Sorted as text: the module at 10 before the one at 2.
    EXPECT_EQ(modules->GetLBText(1), "10 VRAK  V1.2");
    // "10 ..." comes before "2 ..." because the character '1' sorts below '2'.
    EXPECT_EQ(modules->GetLBText(2), "2 GORPA V1.2");
    EXPECT_EQ(text(IDC_MODULE), "10 VRAK  V1.2");
    EXPECT_EQ(text(IDC_ONEWIRE_DEVICE), "1 - PRIMARY");
    // No record has been read yet, so the CRC field shows 0.
    EXPECT_EQ(text(IDC_CRC), "0");
    EXPECT_EQ(currentTab(), TAB_STAGE);
    // The Stage tab shows nine parameter labels.
    EXPECT_EQ(shownLabels().size(), 9u);
    EXPECT_FALSE(dialog.IsEditable());
    EXPECT_FALSE(ui::test::enabled(dialog, IDC_MFG_PICKER));
    // Locked means the identity fields are read-only. The byte edits on the same tab stay
    // writable.
    EXPECT_TRUE(dialog.item<ui::Edit>(IDC_SERIAL_NUMBER)->IsReadOnly());
    EXPECT_FALSE(dialog.item<ui::Edit>(BYTE_EDIT_IDS[0])->IsReadOnly());
    EXPECT_TRUE(script.boxes().empty());
    // The system menu's entries.
    std::vector<int> ids;
    for (const auto &e : dialog.systemMenu().entries())
        ids.push_back(e.id);
    // The full id list is compared, including the two entries with id 0, so order and grouping
    // both count.
    EXPECT_EQ(ids, (std::vector<int>{0, IDM_ABOUTBOX, IDM_PASSWORD, 0, IDM_OPEN, IDM_SAVE}));
}

TEST_F(DialogTest, NoControllerAndAControllerThatWillNotOpen) {
    // Stopping the simulator and removing its node leaves no controller for the dialog's scan to
    // find.
    sim.stop();
    std::filesystem::remove(node);
    ASSERT_TRUE(open());
    EXPECT_EQ(text(IDC_INTERFACE), "QIV USB Controller Not Found!");
    EXPECT_EQ(dialog.item<ui::ComboBox>(IDC_MODULE)->GetCount(), 0);
    // Each modal box needs its answer queued before the click that raises it. The two answers here
    // match the two boxes expected below.
    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_REFRESH);
    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_SAVE_DEVICE);
    ASSERT_EQ(script.boxes().size(), 2u);
    for (const auto &b : script.boxes()) {
        EXPECT_EQ(b.text, "Communication port not opened!");
        EXPECT_EQ(b.caption, "Unable...");
    }
}

TEST_F(DialogTest, AControllerHeldElsewhereShowsFailed) {
    // A second port holds the node open, so the dialog's own open fails. This happens during
    // Create.
    CUsbPort other;
    ASSERT_TRUE(other.Open(node));
    // Both answers are queued before open() because the two boxes appear inside Create.
    script.answerBox(ui::IDOK); // the system's text
    script.answerBox(ui::IDOK); // "Unable to open device"
    ASSERT_TRUE(open());
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].caption, "Failed to open Device");
    EXPECT_EQ(script.boxes()[1].text, "Unable to open device");
    // After the failed open, the module combo falls back to this single line.
    EXPECT_EQ(text(IDC_MODULE), "0 Failed");
}

// The tab follows the device type held in the record that was read, not the module. Device 3 of
// module 10 therefore lands on Stage again, with a different range.
TEST_F(DialogTest, RefreshShowsEachDeviceTypeOnItsTab) {
    ASSERT_TRUE(open());
    struct Case {
        const char *module;
        int device;
        int tab;
        const char *firstLabel;
        const char *firstValue;
    } cases[] = {
        {"2 GORPA V1.2", 0, TAB_FILTERWHEEL, "Aperture Num", "6"},
        {"2 GORPA V1.2", 1, TAB_FOCUS, "Encoder Type", "1"},
        {"10 VRAK  V1.2", 0, TAB_STAGE, "Axis Range", "4000"},
        {"10 VRAK  V1.2", 1, TAB_INDEXER, "Index Size", "12"},
        {"10 VRAK  V1.2", 2, TAB_CAROUSAL, "Carousal Size", "8"},
        {"10 VRAK  V1.2", 3, TAB_STAGE, "Axis Range", "10000"},
    };
    for (const Case &c : cases) {
        // Names the failing module and device in any assertion message inside the loop.
        SCOPED_TRACE(std::string(c.module) + " device " + std::to_string(c.device));
        chooseModule(c.module);
        ui::test::choose(dialog, IDC_ONEWIRE_DEVICE, c.device);
        ui::test::click(dialog, IDC_REFRESH);
        // atoi reads only the leading digits, so "10 VRAK  V1.2" gives module address 10.
        const int address = std::atoi(c.module);
        EXPECT_EQ(dialog.Record().bytes, chip(address, c.device));
        EXPECT_EQ(currentTab(), c.tab);
        ASSERT_FALSE(shownLabels().empty());
        EXPECT_EQ(shownLabels()[0], c.firstLabel);
        EXPECT_EQ(text(PARAM_EDIT_IDS[0]), c.firstValue);
        // The CRC field shows byte 39 of the record in decimal.
        EXPECT_EQ(text(IDC_CRC), std::to_string(chip(address, c.device)[39]));
    }
    // The ROM line's CRC part is byte 7 of the last chip read (module 10, device 3), printed as
    // uppercase hex without padding. It is computed from the simulator rather than written out, so
    // the test follows the simulated contents.
    EXPECT_EQ(
        text(IDC_ROM_ID), "Family:0x2D, SN:0x142AB0000, CRC:0x" + [&] {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%X", chip(10, 3)[7]);
            return std::string(hex);
        }());
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(DialogTest, AReadCrcMismatchIsReportedAndReplaced) {
    OneWireRecord r;
    r.bytes = chip(2, 0);
    // XOR with 0xFF flips every bit, so the stored CRC is sure to differ from the computed one.
    r.bytes[39] ^= 0xFF;
    // The value is captured after the flip, so the expected text quotes the corrupted byte.
    const int read = r.bytes[39], computed = ComputePageCrc(r);
    setChip(2, 0, r);
    ASSERT_TRUE(open());
    chooseModule("2 GORPA V1.2");
    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_REFRESH);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Warning the read CRC(" + std::to_string(read) +
                                          ") did not match the calculated CRC(" + std::to_string(computed) +
                                          ")");
    EXPECT_EQ(script.boxes()[0].caption, "CRC Error");
    // After the warning, the record's byte 39 is replaced with the computed CRC, not kept as read.
    EXPECT_EQ(dialog.Record().PageCrc(), computed) << "the record holds the computed one";
    EXPECT_EQ(text(IDC_CRC), std::to_string(computed)) << "and the field shows it";
}

TEST_F(DialogTest, EditsUpdateTheRecordAndItsCrc) {
    ASSERT_TRUE(open());
    chooseModule("10 VRAK  V1.2");
    ui::test::click(dialog, IDC_REFRESH);
    const uint8_t before = dialog.Record().PageCrc();

    // An edit updates the record and its CRC (each keystroke is an edit).
    ui::test::setText(dialog, BYTE_EDIT_IDS[1], "7");
    // BYTE_EDIT_IDS[1] edits byte 27, so BYTE_EDIT_IDS[i] maps to byte 26 + i.
    EXPECT_EQ(dialog.Record().bytes[27], 7);
    EXPECT_EQ(dialog.Record().PageCrc(), ComputePageCrc(dialog.Record()));
    EXPECT_NE(dialog.Record().PageCrc(), before);
    // A byte edit stores its low 8 bits.
    ui::test::setText(dialog, BYTE_EDIT_IDS[1], "300");
    // Only the low 8 bits are kept: 300 - 256 = 44.
    EXPECT_EQ(dialog.Record().bytes[27], 44);
    // The Stage view's first field (bytes 26..27) follows.
    EXPECT_EQ(text(PARAM_EDIT_IDS[0]), std::to_string(dialog.Record().Field(26, 2)));
    // Emptying "Byte27" stores 0.
    ui::test::setText(dialog, BYTE_EDIT_IDS[1], "");
    // An empty edit counts as 0, not as "leave unchanged".
    EXPECT_EQ(dialog.Record().bytes[27], 0);

    // A parameter edit stores its field and refreshes the byte edits.
    ui::test::setText(dialog, PARAM_EDIT_IDS[3], "4660"); // "Encoder Res", bytes 31..32
    // 4660 is 0x1234. Its low byte 0x34 = 52 goes to byte 31 (BYTE_EDIT_IDS[5]) and its high byte
    // 0x12 = 18 goes to byte 32, so the field is stored low byte first.
    EXPECT_EQ(dialog.Record().Field(31, 2), 4660u);
    EXPECT_EQ(text(BYTE_EDIT_IDS[5]), "52");
    EXPECT_EQ(text(BYTE_EDIT_IDS[6]), "18");

    // The filter wheel's view puts byte 36 before byte 35.
    ui::test::choose(dialog, IDC_DEVICE_TAB, TAB_FILTERWHEEL);
    // Choosing a tab only changes which view edits the bytes. The device-type byte still says
    // Stage (0).
    EXPECT_EQ(dialog.Record().DeviceType(), 0) << "a tab does not change the device type";
    // The filter-wheel view shows ten labels, one more than Stage.
    EXPECT_EQ(shownLabels().size(), 10u);
    ui::test::setText(dialog, PARAM_EDIT_IDS[6], "77"); // "CloseCoast"
    // Parameter edit 6 writes byte 36 and edit 7 writes byte 35: the reverse of their byte order.
    EXPECT_EQ(dialog.Record().bytes[36], 77);
    ui::test::setText(dialog, PARAM_EDIT_IDS[7], "88"); // "CloseKick"
    EXPECT_EQ(dialog.Record().bytes[35], 88);

    // Filling the fields from a read triggers no second update.
    sim.clearTranscript();
    // The refresh re-reads module 10's chip and discards the edits made above. If filling the
    // edits ran their change handlers, the record (and the file saved from it) would no longer
    // equal the chip's bytes.
    ui::test::click(dialog, IDC_REFRESH);
    EXPECT_EQ(dialog.Record().bytes, chip(10, 0));
    EXPECT_EQ(saved().bytes, chip(10, 0));
}

// After every change the CRC field shows the CRC the record now holds, the
// one a save writes: values typed and left with Tab as a user does, a
// serial-number step and a date stepped by the arrow key.
TEST_F(DialogTest, TheCrcFieldShowsTheCrcTheRecordHolds) {
    ASSERT_TRUE(open());
    chooseModule("10 VRAK  V1.2");
    ui::test::click(dialog, IDC_REFRESH);
    // Unlocking first makes the identity fields writable, so the serial-number entry below can
    // change the record.
    unlock();
    // Checks both that byte 39 is the CRC of the other bytes and that the field shows exactly that
    // value.
    auto shownIsHeld = [&](const std::string &what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(dialog.Record().PageCrc(), ComputePageCrc(dialog.Record()));
        EXPECT_EQ(text(IDC_CRC), std::to_string(dialog.Record().PageCrc()));
    };
    const struct {
        int id;
        const char *typed;
    } edits[] = {
        {PARAM_EDIT_IDS[0], "4100"}, // "Axis Range", 4000 as read
        {BYTE_EDIT_IDS[12], "9"},
        {IDC_SERIAL_NUMBER, "1234"},
        {IDC_FUTURE0, "5"},
    };
    for (const auto &e : edits) {
        const OneWireRecord before = dialog.Record();
        ui::test::setText(dialog, e.id, e.typed);
        ui::test::pressKey(dialog, ui::VK_TAB);
        // Each entry must really change the bytes; otherwise the CRC check would pass without
        // testing anything.
        EXPECT_NE(dialog.Record().bytes, before.bytes) << e.typed;
        shownIsHeld(e.typed);
    }

    // One upward step moves the serial number from the 1234 typed above to 1235.
    dialog.item<ui::SpinButton>(IDC_SERIAL_SPIN)->press(true);
    EXPECT_EQ(dialog.Record().SerialNumber(), 1235);
    shownIsHeld("a serial-number step");

    auto *picker = dialog.item<ui::DatePicker>(IDC_MFG_PICKER);
    const ui::Date picked = picker->GetTime();
    picker->SetFocus();
    ui::test::pressKey(dialog, ui::VK_UP);
    EXPECT_NE(picker->GetTime(), picked);
    // The record takes the dialog's own day number for the date now shown.
    EXPECT_EQ(dialog.Record().MfgDate(), dialog.DateToJulianDay(picker->GetTime()));
    shownIsHeld("a date step");
}

TEST_F(DialogTest, TheLockGuardsTheIdentity) {
    ASSERT_TRUE(open());
    // Locked: the user cannot type into the serial number.
    EXPECT_TRUE(dialog.item<ui::Edit>(IDC_SERIAL_NUMBER)->IsReadOnly());

    struct Case {
        const char *typed;
        bool cancel;
        bool unlocked;
    } cases[] = {{"352.40805", false, true},
                 {"352.408", false, false},
                 {"352.40805", false, true},
                 {"", true, false},
                 {"abc", false, false}};
    for (const Case &c : cases) {
        // The handler runs inside the system command of the same iteration, so capturing the loop
        // variable by reference is valid.
        script.onModal([&](ui::Dialog &d) {
            EXPECT_EQ(d.GetWindowText(), "Password");
            ui::test::type(d, IDC_PASSWORD_EDIT, c.typed);
            ui::test::click(d, c.cancel ? ui::IDCANCEL : ui::IDOK);
        });
        ui::test::systemCommand(dialog, IDM_PASSWORD);
        // Each attempt sets the lock from its own outcome. A wrong password, or Cancel, after an
        // unlock locks the dialog again: cases 2 and 4 follow unlocking cases.
        EXPECT_EQ(dialog.IsEditable(), c.unlocked) << c.typed;
        EXPECT_EQ(ui::test::enabled(dialog, IDC_MFG_PICKER), c.unlocked);
        EXPECT_EQ(ui::test::enabled(dialog, IDC_SERIAL_SPIN), c.unlocked);
        // The device-type edit follows the lock, as the identity fields do.
        EXPECT_EQ(dialog.item<ui::Edit>(IDC_DEVICE_TYPE)->IsReadOnly(), !c.unlocked);
    }
}

TEST_F(DialogTest, RecordFilesLoadAllOrOnlyTheDeviceDataByTheLock) {
    ASSERT_TRUE(open());
    OneWireRecord file;
    for (size_t i = 0; i < 40; ++i)
        file.bytes[i] = static_cast<uint8_t>(100 + i);
    // Sets the device-type field to 4, which the unlocked load below shows as the Indexer tab.
    file.SetField(OW_DEVICE_TYPE, 2, 4);
    const std::string path = dir + "/indexer.owi";
    ASSERT_TRUE(WriteRecordFile(path, file));

    chooseModule("2 GORPA V1.2");
    ui::test::click(dialog, IDC_REFRESH);
    const OneWireRecord before = dialog.Record();
    script.answerFile(path);
    ui::test::systemCommand(dialog, IDM_OPEN);
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    // The filter separates descriptions and patterns with '|' and ends with "||".
    EXPECT_EQ(script.fileDialogs()[0].filter, "OneWire Files (*.owi)|*.owi|All Files (*.*)|*.*||");
    EXPECT_EQ(script.fileDialogs()[0].defaultExt, "owi");
    // Locked: bytes 0..25 stay, 26..39 come from the file, 39 recomputed.
    OneWireRecord merged = before;
    // Locked loads keep bytes 0..25, including the device type, so the tab stays on Filter Wheel.
    std::copy(file.bytes.begin() + 26, file.bytes.end(), merged.bytes.begin() + 26);
    merged.bytes[39] = ComputePageCrc(merged);
    EXPECT_EQ(dialog.Record().bytes, merged.bytes);
    EXPECT_EQ(currentTab(), TAB_FILTERWHEEL);

    unlock();
    script.answerFile(path);
    ui::test::systemCommand(dialog, IDM_OPEN);
    OneWireRecord all = file;
    // Unlocked, the whole file is taken, and only byte 39 is recomputed.
    all.bytes[39] = ComputePageCrc(all);
    EXPECT_EQ(dialog.Record().bytes, all.bytes);
    EXPECT_EQ(currentTab(), TAB_INDEXER);
    EXPECT_EQ(shownLabels()[0], "Index Size");
    // The second open box starts at the name of the file loaded last.
    EXPECT_EQ(script.fileDialogs()[1].initialName, "indexer.owi");

    // Saving and loading again gives back the same 40 bytes.
    EXPECT_EQ(saved().bytes, all.bytes);

    // A file that is no record changes nothing, and the box says why; a
    // FIFO with no writer and an endless device are refused at once.
    std::ofstream(dir + "/short.owi", std::ios::binary) << std::string(39, 'x');
    std::ofstream(dir + "/long.owi", std::ios::binary) << std::string(41, 'x');
    // Nothing writes to the FIFO and /dev/zero never ends, so the size and type checks must come
    // before any read for these to fail at once.
    ASSERT_EQ(::mkfifo((dir + "/fifo.owi").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "/endless.owi").c_str()), 0);
    const struct {
        std::string path, reason;
    } unreadable[] = {{dir + "/short.owi", "file too short"},
                      {dir + "/long.owi", "file too large"},
                      {dir + "/missing.owi", "No such file or directory"},
                      {dir + "/fifo.owi", "not a regular file"},
                      {dir + "/endless.owi", "not a regular file"}};
    for (const auto &c : unreadable) {
        script.answerFile(c.path);
        script.answerBox(ui::IDOK);
        ui::test::systemCommand(dialog, IDM_OPEN);
        EXPECT_EQ(script.boxes().back().text, "Failed to read file: " + c.reason);
        EXPECT_EQ(script.boxes().back().caption, "Error:");
        // Every failed open leaves the record as the unlocked load left it.
        EXPECT_EQ(dialog.Record().bytes, all.bytes);
    }

    // A cancelled save writes nothing, also after an earlier save.
    const std::string kept = dir + "/check.owi";
    // Removes the file saved() wrote earlier, so a cancelled save would show up by recreating it.
    std::filesystem::remove(kept);
    script.cancelFile();
    ui::test::systemCommand(dialog, IDM_SAVE);
    EXPECT_FALSE(std::filesystem::exists(kept));

    // A save that fails says so and keeps what was there.
    std::filesystem::create_directory(dir + "/folder.owi");
    script.answerFile(dir + "/folder.owi");
    script.answerBox(ui::IDOK);
    ui::test::systemCommand(dialog, IDM_SAVE);
    EXPECT_EQ(script.boxes().back().text, "Failed to save file");
    EXPECT_EQ(script.boxes().back().caption, "Error:");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder.owi"));
}

// Through the context menu and Qt's own boxes, by keys: a record file that
// is a FIFO, a device or too large is refused at once with the reason and
// the editor keeps its record; the file box opens in the folder of the last
// file with its name selected, and under "All Files" a record file without
// a dot loads.
TEST_F(DialogTest, UnreadableRecordFilesPickedInTheFileBoxAreRefusedAtOnce) {
    ASSERT_TRUE(open());
    // Lets Qt's own file and message boxes appear, instead of answering them from the script.
    ui::test::RealBoxes real;
    ASSERT_EQ(::mkfifo((dir + "/fifo.owi").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir + "/device.owi").c_str()), 0);
    std::ofstream(dir + "/large.owi", std::ios::binary) << std::string(4096, 'x');
    OneWireRecord good;
    // Bytes from OW_DEVICE_DATA to 38 hold their own index, the earlier bytes stay as constructed,
    // and byte 39 is the matching CRC.
    for (size_t i = OW_DEVICE_DATA; i < 39; ++i)
        good.bytes[i] = static_cast<uint8_t>(i);
    good.bytes[39] = ComputePageCrc(good);
    // With no ".owi", this file is listed only once the type filter is moved to "All Files".
    ASSERT_TRUE(WriteRecordFile(dir + "/nodot", good));
    const OneWireRecord before = dialog.Record();
    // With no file named yet, the first box opens in the current folder.
    const std::filesystem::path wasIn = std::filesystem::current_path();
    // The working directory is changed so the first box, which has no earlier file, opens in the
    // test folder. It is restored at the end of the test.
    std::filesystem::current_path(dir);

    std::string lastPath;
    // Picks `name` in the open box by keys; the text and caption of the box
    // that follows, empty when none comes.
    auto openByKeys = [&](const std::string &name, bool allFiles) {
        // A handler returns false for a widget it does not handle, so the wrong kind of modal is
        // passed over.
        ui::test::whenModalShown([&](QWidget &shown) {
            auto *box = qobject_cast<QFileDialog *>(&shown);
            if (!box)
                return false;
            // After the first open, the box must start in the test folder with the last file's
            // full path selected.
            if (!lastPath.empty()) {
                EXPECT_EQ(box->directory().absolutePath().toStdString(), dir);
                EXPECT_EQ(box->selectedFiles(), QStringList{QString::fromStdString(lastPath)});
            }
            auto *types = box->findChild<QComboBox *>("fileTypeCombo");
            auto *edit = box->findChild<QLineEdit *>("fileNameEdit");
            EXPECT_TRUE(types && edit);
            // If either child is missing, the box is rejected so the modal loop still ends.
            if (!types || !edit) {
                box->reject();
                return true;
            }
            if (allFiles) {
                types->setFocus();
                // One step down in the type combo selects the entry after the .owi filter, which
                // is "All Files".
                QTest::keyClick(types, Qt::Key_Down);
            }
            // The folder shown, as the user sees it before typing (a FIFO
            // or a device is not listed).
            EXPECT_TRUE(ui::test::fileBoxLists(*box, allFiles ? "nodot" : "large.owi"));
            // The box has the keyboard, as a box shown to a user has.
            box->activateWindow();
            EXPECT_TRUE(ui::test::pumpUntil([&] { return QApplication::activeWindow() == box; }));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(name));
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        });
        std::pair<std::string, std::string> said;
        // Loading "nodot" succeeds and raises no box, so no message-box handler is queued for it.
        if (name != "nodot")
            ui::test::whenModalShown([&](QWidget &shown) {
                auto *box = qobject_cast<QMessageBox *>(&shown);
                if (!box)
                    return false;
                said = {box->text().toStdString(), box->windowTitle().toStdString()};
                // Clicks the box's first button, which closes it.
                QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
                return true;
            });
        script.choosePopup(IDM_OPEN);
        // The right-click opens the context menu on the first label, and the scripted popup choice
        // picks Open from it.
        ui::test::rightClick(dialog, PARAM_LABEL_IDS[0]);
        // Set after the open, so the next call checks that its box remembers this file.
        lastPath = dir + "/" + name;
        return said;
    };

    const struct {
        const char *name, *reason;
    } refused[] = {{"fifo.owi", "not a regular file"},
                   {"device.owi", "not a regular file"},
                   {"large.owi", "file too large"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openByKeys(c.name, false), (std::pair<std::string, std::string>{
                                                 std::string("Failed to read file: ") + c.reason, "Error:"}));
        // A refused file leaves the record unchanged.
        EXPECT_EQ(dialog.Record().bytes, before.bytes);
    }
    // An empty pair means no message box appeared.
    EXPECT_EQ(openByKeys("nodot", true), (std::pair<std::string, std::string>{}));
    // Locked: the device data comes from the file, and its CRC is recomputed.
    OneWireRecord merged = before;
    std::copy(good.bytes.begin() + OW_DEVICE_DATA, good.bytes.end(), merged.bytes.begin() + OW_DEVICE_DATA);
    merged.bytes[39] = ComputePageCrc(merged);
    EXPECT_EQ(dialog.Record().bytes, merged.bytes);
    std::filesystem::current_path(wasIn);
}

TEST_F(DialogTest, DatesAndSerialStepsKeepTheCrcRight) {
    ASSERT_TRUE(open());
    chooseModule("10 VRAK  V1.2");
    ui::test::click(dialog, IDC_REFRESH);
    unlock();

    auto *picker = dialog.item<ui::DatePicker>(IDC_MFG_PICKER);
    EXPECT_EQ(picker->GetTime(), (ui::Date{2010, 2, 11}));
    picker->SetFocus();
    // The picker's range is set only after it gains focus, hence the wait.
    ASSERT_TRUE(ui::test::pumpUntil([&] { return picker->rangeMin() == ui::Date{1970, 1, 1}; }));
    EXPECT_EQ(picker->rangeMax(), (ui::Date{2037, 1, 1}));
    picker->pick({2037, 1, 1});
    // The record and the date text field both take the day number of the picked date.
    EXPECT_EQ(dialog.Record().MfgDate(), 2465060);
    EXPECT_EQ(text(IDC_MFG_DATE), "2465060");
    picker->pick({2040, 6, 1});
    // A date after the range maximum is refused and the picker keeps 2037-01-01.
    EXPECT_EQ(picker->GetTime(), (ui::Date{2037, 1, 1})) << "later dates cannot be picked";
    picker->pick({1960, 6, 1});
    // A date before the range yields 2440588, the day number of 1970-01-01, the range's first day.
    EXPECT_EQ(dialog.Record().MfgDate(), 2440588);

    // The arrows step the serial number, wrapping in 32 bits.
    auto *spin = dialog.item<ui::SpinButton>(IDC_SERIAL_SPIN);
    ui::test::setText(dialog, IDC_SERIAL_NUMBER, "2147483647");
    spin->press(true);
    // One step up from 2147483647 wraps to INT32_MIN in the field.
    EXPECT_EQ(text(IDC_SERIAL_NUMBER), "-2147483648");
    EXPECT_EQ(dialog.Record().SerialNumber(), INT32_MIN) << "the record holds what the field shows";
    ui::test::setText(dialog, IDC_SERIAL_NUMBER, "0");
    spin->press(false);
    // Stepping down from 0 leaves 0.
    EXPECT_EQ(text(IDC_SERIAL_NUMBER), "0") << "no step below 0";
    spin->press(true);
    EXPECT_EQ(dialog.Record().SerialNumber(), 1);

    const OneWireRecord file = saved();
    // The saved file holds a CRC that matches its own bytes, after the date and serial steps.
    EXPECT_EQ(file.PageCrc(), ComputePageCrc(file));
    EXPECT_EQ(file.SerialNumber(), 1);
    EXPECT_EQ(file.MfgDate(), 2440588);
}

TEST_F(DialogTest, DayNumbersWithoutADateShowTimeValueZero) {
    // Pinned to a zone west of Greenwich, where time value 0 is 1969-12-31.
    const char *saved_tz = std::getenv("TZ");
    // The value is copied before setenv, because the pointer getenv returned may not survive
    // setenv.
    std::string restore = saved_tz ? saved_tz : "";
    setenv("TZ", "EST5", 1);
    tzset();
    OneWireRecord r;
    // Both values lie outside any date the picker can show: one past LAST_DAY_NUMBER, and
    // INT32_MIN stored through a cast to 4 bytes.
    r.SetField(OW_MFG_DATE, 4, static_cast<uint32_t>(LAST_DAY_NUMBER + 1));
    r.SetField(OW_MAINT_DATE, 4, static_cast<uint32_t>(INT32_MIN));
    // The CRC is made right so the refresh raises no CRC-mismatch box, which would otherwise break
    // the box count below.
    r.bytes[39] = ComputePageCrc(r);
    // The dialog opens on module 10, device "1 - PRIMARY", so the refresh reads this chip.
    setChip(10, 0, r);
    ASSERT_TRUE(open());
    ui::test::click(dialog, IDC_REFRESH);
    // Out-of-range days show time value 0, which in UTC-5 falls on 1969-12-31 local time.
    EXPECT_EQ(dialog.item<ui::DatePicker>(IDC_MFG_PICKER)->GetTime(), (ui::Date{1969, 12, 31}));
    EXPECT_EQ(dialog.item<ui::DatePicker>(IDC_MAINT_PICKER)->GetTime(), (ui::Date{1969, 12, 31}));
    // The text field keeps the raw signed value even though the picker cannot show it.
    EXPECT_EQ(text(IDC_MAINT_DATE), "-2147483648");
    ui::Date d;
    EXPECT_TRUE(dialog.JulianDayToDate(LAST_DAY_NUMBER, d));
    EXPECT_EQ(d, (ui::Date{2099, 12, 31}));
    script.answerBox(ui::IDOK);
    // A day beyond 2099 is still computed, but a warning box is raised. Its answer is queued first
    // because the box is modal.
    EXPECT_EQ(dialog.DateToJulianDay({2100, 1, 1}), 2488070);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "WARNING: Contact your software programmer");
    EXPECT_EQ(script.boxes()[0].caption, "Formula not designed to handle years > 2099");
    // Restores the previous TZ, or removes it if none was set, so later tests see the original
    // zone.
    if (saved_tz)
        setenv("TZ", restore.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(DialogTest, SavesToTheDeviceAndReadsItBack) {
    ASSERT_TRUE(open());
    chooseModule("2 GORPA V1.2");
    ui::test::choose(dialog, IDC_ONEWIRE_DEVICE, 1);
    ui::test::click(dialog, IDC_REFRESH);
    // BYTE_EDIT_IDS[12] is byte 38.
    ui::test::setText(dialog, BYTE_EDIT_IDS[12], "9");

    // Cancel writes nothing.
    sim.clearTranscript();
    script.answerBox(ui::IDCANCEL);
    ui::test::click(dialog, IDC_SAVE_DEVICE);
    EXPECT_EQ(script.boxes().back().text, "Save current value to the OneWire Device?");
    // Cancel leaves byte 38 at 2, the value read.
    EXPECT_EQ(chip(2, 1)[38], 2);

    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_SAVE_DEVICE);
    EXPECT_EQ(chip(2, 1)[38], 9);
    // The chip's byte 39 equals the CRC computed from the dialog's record.
    EXPECT_EQ(chip(2, 1)[39], ComputePageCrc(dialog.Record())) << "the CRC written matches the data";
    EXPECT_EQ(dialog.Record().bytes, chip(2, 1));
    // Both boxes are the save confirmations; no error box appeared.
    EXPECT_EQ(script.boxes().size(), 2u);
}

TEST_F(DialogTest, AShortReadLeavesTheEditorAlone) {
    ASSERT_TRUE(open());
    chooseModule("10 VRAK  V1.2");
    ui::test::click(dialog, IDC_REFRESH);
    const OneWireRecord before = dialog.Record();
    const std::string shown = text(BYTE_EDIT_IDS[0]);
    // A short time-out makes the truncated reply fail quickly.
    port.SetTimeout(200);
    chooseModule("2 GORPA V1.2");
    // Truncates module 2's reply to command 205, the read command of device 0.
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, 2, 205));
    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_REFRESH);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Read OneWire command not supported or failed!");
    EXPECT_EQ(dialog.Record().bytes, before.bytes);
    // A failed read changes neither the record nor the byte edits.
    EXPECT_EQ(text(BYTE_EDIT_IDS[0]), shown);
}

TEST_F(DialogTest, ChoosingAnotherControllerOpensAndScansIt) {
    // Two controllers, qiv2 and qiv10: found in that order, listed (sorted as
    // text) the other way round.
    sim.stop();
    std::filesystem::remove(node);
    // Each simulator serves its own node under dir/usb.
    sim::Simulator first("onewire"), second("framed");
    const std::string node2 = first.serveUsb(dir + "/usb", "qiv2");
    const std::string node10 = second.serveUsb(dir + "/usb", "qiv10");
    ASSERT_TRUE(open());
    auto *list = dialog.item<ui::ComboBox>(IDC_INTERFACE);
    ASSERT_EQ(list->GetCount(), 2);
    // "qiv10" sorts before "qiv2" because '1' < '2' at the fourth character.
    EXPECT_EQ(list->GetLBText(0), node10);
    // The one shown selected is the one opened: the first found.
    EXPECT_EQ(text(IDC_INTERFACE), node2);
    auto *modules = dialog.item<ui::ComboBox>(IDC_MODULE);
    EXPECT_EQ(modules->GetCount(), 4);

    ui::test::chooseText(dialog, IDC_INTERFACE, node10);
    // Choosing an interface opens and scans it, but does not rescan the list of controllers.
    EXPECT_EQ(list->GetCount(), 2) << "the list is not refilled";
    ASSERT_EQ(modules->GetCount(), 3);
    EXPECT_EQ(modules->GetLBText(1), "1 VRAK  V1.2");
    // Confirms the newly chosen controller received the version query.
    EXPECT_TRUE(second.waitForLine("VER", 5000));
    // A close that fails shows why; the next controller opens all the same.
    usb::test::failClose(EIO);
    script.answerBox(ui::IDOK);
    ui::test::chooseText(dialog, IDC_INTERFACE, node2);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Failed to close Device");
    // Even after the failed close, qiv2 is opened and scanned: four modules again.
    EXPECT_EQ(modules->GetCount(), 4);
    // The dialog is destroyed while both simulators are still running.
    dialog.DestroyWindow();
    first.stop();
    second.stop();
}

TEST_F(DialogTest, AFailingStatusRequestShowsOneBoxAndEndsTheRead) {
    ASSERT_TRUE(open());
    chooseModule("2 GORPA V1.2");
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO);
    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_REFRESH);
    ASSERT_EQ(script.boxes().size(), 1u);
    // The failed status request closes the port.
    EXPECT_EQ(script.boxes()[0].caption, "Closing Device! Failed to read device length!");
    script.answerBox(ui::IDOK);
    ui::test::click(dialog, IDC_REFRESH);
    // The closed port makes the next refresh report "not opened".
    EXPECT_EQ(script.boxes().back().text, "Communication port not opened!");
}

TEST_F(DialogTest, TheAboutBoxShowsTheReleaseHistory) {
    ASSERT_TRUE(open());
    script.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(d.GetWindowText(), "About Qiv1Wire");
        std::vector<std::string> texts;
        // Gathers every child's text, so the checks below do not depend on control ids.
        for (ui::Control *c : d.children())
            texts.push_back(c->GetWindowText());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Qiv1Wire Version 1.7"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "1.6 - Fix stage tab, now  handling aux encoder type as per Selvarin Rev C Spec"),
                  texts.end());
        ui::test::click(d, ui::IDOK);
    });
    ui::test::systemCommand(dialog, IDM_ABOUTBOX);
}

// Every label shows whole in the font dialogs choose by themselves and in
// each installed font that writes Latin, on every tab; the About box and the
// password dialog open centred on the configurator.
TEST_F(DialogTest, TextsFitInAnyFontAndDialogsOpenCentred) {
    // Each font family gets a fresh dialog on an unopened port, so no controller is involved.
    for (const std::string &family : ui::test::dialogFontFamilies()) {
        SCOPED_TRACE("font family \"" + family + "\"");
        ui::test::DialogFontScope font(family);
        CUsbPort other;
        CQiv1WireDlg main(other);
        ASSERT_TRUE(main.Create(nullptr, true));
        for (int tab = 0; tab < DEVICE_TAB_COUNT; ++tab) {
            ui::test::choose(main, IDC_DEVICE_TAB, tab);
            // Every tab is checked, because each one shows a different set of labels.
            EXPECT_EQ(ui::test::cutLabels(main), std::vector<std::string>{}) << tab;
        }
        const QPoint centre = main.widget()->frameGeometry().center();
        for (int command : {IDM_ABOUTBOX, IDM_PASSWORD}) {
            script.onModal([&](ui::Dialog &d) {
                EXPECT_EQ(ui::test::cutLabels(d), std::vector<std::string>{}) << d.GetWindowText();
                // A dialog counts as centred when its frame centre lies within 2 pixels (Manhattan
                // distance) of the configurator's.
                EXPECT_LE((d.widget()->frameGeometry().center() - centre).manhattanLength(), 2)
                    << d.GetWindowText();
                ui::test::pressKey(d, ui::VK_ESCAPE);
            });
            ui::test::systemCommand(main, command);
        }
        main.DestroyWindow();
    }
}

TEST_F(DialogTest, AFailureAfterTheDialogIsGoneShowsNoBoxOnIt) {
    {
        CQiv1WireDlg gone(port);
        // Return ends the modal run with IDOK. The dialog is then destroyed at the end of the
        // block.
        script.onModal([&](ui::Dialog &d) { ui::test::pressKey(d, ui::VK_RETURN); });
        EXPECT_EQ(gone.DoModal(), ui::IDOK);
    }
    const size_t shown = script.boxes().size();
    // The port, still in the program's hands, fails to open: the box of a
    // dialog that is gone would be a call on a dead object.
    EXPECT_FALSE(port.Open(dir + "/no-such-node"));
    EXPECT_EQ(script.boxes().size(), shown);
}

TEST_F(DialogTest, EnterEndsTheProgramAndClosesTheDevice) {
    script.onModal([&](ui::Dialog &d) {
        // While the dialog runs modally, it holds the port open.
        EXPECT_TRUE(port.IsOpen());
        ui::test::pressKey(d, ui::VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    // Ending the dialog closes the device.
    EXPECT_FALSE(port.IsOpen());
}

} // namespace
