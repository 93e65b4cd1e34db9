// What the terminal's tests share: a private registry root and USB device
// folder, simulated controllers served as USB nodes in it, and a recording
// stand-in for the window where a test drives the device without it.
#pragma once

#include "UsbDevice.h"

#include "sim/controller.h"
#include "sim/simulator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QIV_REGISTRY", dir_.path("registry").c_str(), 1);
        setenv("QIV_USB_DIR", usbDir().c_str(), 1);
        std::filesystem::create_directories(usbDir());
    }
    void TearDown() override {
        controllers_.clear();
        unsetenv("QIV_USB_DIR");
        unsetenv("QIV_REGISTRY");
    }

    std::string usbDir() const { return dir_.path("usb"); }

    // A simulated controller at the node `node`; returns it (the fixture keeps it).
    sim::Simulator &addController(const std::string &node = "qiv0",
                                  const std::string &driverVersion = "3.10.2.0") {
        controllers_.push_back(std::make_unique<sim::Simulator>("demo"));
        paths_.push_back(controllers_.back()->serveUsb(usbDir(), node, driverVersion));
        return *controllers_.back();
    }
    const std::string &path(size_t i) const { return paths_.at(i); }

    // Makes the controller send `bytes` when it gets "RETRIEVE name".
    static void storeFile(sim::Simulator &s, const std::string &name, const std::string &bytes) {
        s.edit([&](sim::Controller &c) { c.macros.files[name] = {bytes.begin(), bytes.end()}; });
    }

    // The escapes the controller received, as their second bytes.
    static std::string escapes(const sim::Simulator &s) {
        std::string out;
        for (const auto &e : s.transcript())
            if (e.kind == sim::EntryKind::Escape && e.bytes.size() >= 2)
                out += static_cast<char>(e.bytes[1]);
        return out;
    }

    // Waits until the controller has received an escape.
    static bool receivedEscape(const sim::Simulator &s) {
        return s.waitFor(
            [](const std::vector<sim::TranscriptEntry> &t) {
                for (const auto &e : t)
                    if (e.kind == sim::EntryKind::Escape)
                        return true;
                return false;
            },
            3000);
    }

    TempFolder dir_{"qivusb"};
    std::vector<std::unique_ptr<sim::Simulator>> controllers_;
    std::vector<std::string> paths_;
};

// Records what the device reports and asks of its window.
struct RecordingHost : UsbDeviceHost {
    void PrintMessage(const std::string &text) override { printed += text; }
    void FocusTerminal() override { ++focused; }
    void ShowDeviceOpen(bool open) override { menuOpen = open; }
    bool StartRxTimer(uint32_t periodMs) override {
        timerPeriod = periodMs;
        timerOn = timerStarts;
        return timerStarts;
    }
    void StopRxTimer() override { timerOn = false; }

    std::string printed;
    int focused = 0;
    bool menuOpen = false;
    bool timerOn = false;
    bool timerStarts = true;
    uint32_t timerPeriod = 0;
};
