// The firmware dialogs against the simulated controller on COM1: a linked
// communication object in framed mode, images made by srec_cat, and helpers
// that run a transfer the way a user does.
#pragma once

#include "Fixture.h"
#include "firmware/tests/SrecordTool.h"
#include "sim/simulator.h"
#include "testing/temp_folder.h"
#include "testing/ui/test_driver.h"
#include "ui/list_controls.h"
#include "windows/DownLoadDialog.h"
#include "windows/FirmwareTransferWindows.h"
#include "windows/UpLoadDialog.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace qivtest {

using ui::test::picturePath;

class FirmwareTest : public LibraryTest {
protected:
    ~FirmwareTest() override {
        download_.reset();
        upload_.reset();
        com_.reset();
        sim_.reset();
        unsetenv("QIV_COM1");
    }

    // The controller on COM1 at 9600 baud (57600 while it runs its boot
    // code), and the library linked to it.
    CQivCom &connect(const std::string &profile = "demo") {
        sim_ = std::make_unique<sim::Simulator>(profile);
        setenv("QIV_COM1", sim_->servePty(9600).c_str(), 1);
        store("Type", 1);
        store("RS232Port", 1);
        store("Baud", profile == "boot" ? BOOT_BAUD_INDEX : 5);
        store("RxTimeOut", 1000);
        store("AutoDetect", 1);
        return openLink();
    }
    // The same controller reached over TCP/IP instead.
    CQivCom &connectTcp() {
        sim_ = std::make_unique<sim::Simulator>("demo");
        store("Type", 3);
        store("IPAddress", 0x7F000001);
        store("IPPort", sim_->serveTcp());
        store("RxTimeOut", 1000);
        store("AutoDetect", 1);
        return openLink();
    }
    CQivCom &openLink() {
        CQivCom &com = makeCom(false);
        EXPECT_NE(com.Open(), 0);
        return com;
    }

    CDownLoadDialog &downloadDialog() {
        download_ = std::make_unique<CDownLoadDialog>(*com_);
        EXPECT_TRUE(download_->Create(nullptr, true));
        return *download_;
    }
    CUpLoadDialog &uploadDialog() {
        upload_ = std::make_unique<CUpLoadDialog>(*com_);
        EXPECT_TRUE(upload_->Create(nullptr, true));
        return *upload_;
    }

    // An image file of `bytes` at `base`, written by srec_cat in the given
    // output form (e.g. {"-intel"} or {"-motorola", "3"}).
    std::string image(const std::string &name, const std::vector<uint8_t> &bytes, uint32_t base,
                      const std::vector<std::string> &form) {
        std::string binary = files_.write(name + ".bin", bytes);
        std::string path = files_.path(name);
        std::vector<std::string> args{"srec_cat",           binary, "-binary", "-offset",
                                      std::to_string(base), "-o",   path};
        args.insert(args.end(), form.begin(), form.end());
        EXPECT_EQ(RunTool(args), 0);
        return path;
    }
    static std::vector<uint8_t> pattern(size_t size, uint8_t seed = 1) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
        return bytes;
    }

    // Picks the list line of `module`; false when it is not listed.
    static bool selectModule(CFirmwareTransferDialog &dialog, uint32_t module) {
        auto *list = dialog.item<ui::ComboBox>(CFirmwareTransferDialog::IDC_MODULE_LIST);
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) == module) {
                ui::test::choose(dialog, CFirmwareTransferDialog::IDC_MODULE_LIST, i);
                return true;
            }
        return false;
    }

    // Presses the start button with the file and module chosen and the
    // confirmation accepted; the transfer then runs on the dialog's timer
    // until it is idle again. The box that ends it is expected with
    // `endCaption` (none when empty).
    bool transfer(CFirmwareTransferDialog &dialog, int startButton, const std::string &path, uint32_t module,
                  const std::string &endCaption, uint32_t timeoutMs) {
        ui::test::setText(dialog, CFirmwareTransferDialog::IDC_FILE_NAME, path);
        if (!selectModule(dialog, module))
            return false;
        script_.answerBox(ui::IDOK);
        ui::test::click(dialog, startButton);
        if (!endCaption.empty())
            expectBox(endCaption);
        return finish(dialog, timeoutMs);
    }
    // Pumps until the transfer is idle, passing over the waits for the
    // interface's restart by moving the tick on once the controller has
    // taken the switch (the link reopens at the other rate right after).
    // The tick is held meanwhile, so that the wait cannot run out on its own
    // before a loaded machine has let the controller take it.
    bool finish(CFirmwareTransferDialog &dialog, uint32_t timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (dialog.State() != 0) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            uint32_t state = dialog.State();
            if (state == 4 || state == 101) {
                bool boot = state == 4;
                sys::test::freezeTick(true);
                ui::test::pumpUntil(
                    [&] { return sim_->edit([](sim::Controller &c) { return c.boot; }) == boot; });
                sys::test::freezeTick(false);
                sys::test::setTick(sys::GetTickCount() + 6000);
            }
            ui::test::pumpUntil([&] { return dialog.State() != state; }, 200);
        }
        return true;
    }
    bool download(const std::string &path, uint32_t module, const std::string &endCaption = "Completed",
                  uint32_t timeoutMs = 60000) {
        return transfer(*download_, CDownLoadDialog::IDC_DOWNLOAD, path, module, endCaption, timeoutMs);
    }
    bool upload(const std::string &path, uint32_t module, const std::string &endCaption = "Completed",
                uint32_t timeoutMs = 60000) {
        return transfer(*upload_, CUpLoadDialog::IDC_UPLOAD, path, module, endCaption, timeoutMs);
    }
    // The next box is expected with this caption and answered OK.
    void expectBox(const std::string &caption) {
        script_.answerBox([caption](const ui::test::BoxRecord &box) {
            EXPECT_EQ(box.caption, caption) << box.text;
            return ui::IDOK;
        });
    }

    // The firmware side of the controller, read under its lock.
    template <class F> auto firmware(F &&f) {
        return sim_->edit([&](sim::Controller &c) { return f(c.firmware); });
    }
    // The data of the last end command to `device`, once the controller has
    // received one (it has no reply that anything else would wait for); -1
    // when none came.
    int endData(uint8_t device) {
        sim_->waitFor(
            [&](const std::vector<sim::TranscriptEntry> &t) {
                for (const auto &e : t)
                    if (e.kind == sim::EntryKind::Packet && e.bytes.size() > 2 && e.bytes[1] == device &&
                        (e.bytes[2] == sim::PGM_END || e.bytes[2] == sim::RD_PGM_END))
                        return true;
                return false;
            },
            5000);
        return firmware([&](sim::Firmware &f) { return f.lastEnd.count(device) ? f.lastEnd[device] : -1; });
    }
    // The data of every packet of `command` to `device` the controller received.
    std::vector<uint32_t> sent(uint8_t device, uint8_t command) const {
        std::vector<uint32_t> values;
        for (const auto &e : sim_->transcript())
            if (e.kind == sim::EntryKind::Packet && e.bytes.size() == 13 && e.bytes[1] == device &&
                e.bytes[2] == command)
                values.push_back(e.bytes[8] | e.bytes[9] << 8 | e.bytes[10] << 16 |
                                 uint32_t(e.bytes[11]) << 24);
        return values;
    }

    ui::test::Script script_;
    TempFolder files_{"firmware"};
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<CDownLoadDialog> download_;
    std::unique_ptr<CUpLoadDialog> upload_;
};

} // namespace qivtest
