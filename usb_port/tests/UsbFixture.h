// What the configurator's port tests share: a private registry root and USB
// folder, a simulated controller serving its USB socket there, and the boxes
// a port shows, recorded with an answer queue.
#pragma once

#include "sim/controller.h"
#include "sim/simulator.h"
#include "sys/message_box.h"
#include "testing/temp_folder.h"
#include "usb/faults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

struct ShownBox {
    std::string text, caption;
    BoxButtons buttons;
    BoxIcon icon;
};

class BoxRecorder {
public:
    std::vector<ShownBox> boxes;
    std::deque<BoxAnswer> answers;

    MessageBoxFn function() {
        return [this](const std::string &text, const std::string &caption, BoxButtons buttons, BoxIcon icon) {
            boxes.push_back({text, caption, buttons, icon});
            if (answers.empty())
                return BoxAnswer::Ok;
            BoxAnswer a = answers.front();
            answers.pop_front();
            return a;
        };
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const ShownBox &b : boxes)
            out.push_back(b.caption);
        return out;
    }
};

class UsbSimFixture : public ::testing::Test {
protected:
    explicit UsbSimFixture(const std::string &profile = "onewire") : sim(profile) {}

    void SetUp() override {
        std::filesystem::create_directories(dir + "/usb");
        setenv("QIV_REGISTRY", (dir + "/registry").c_str(), 1);
        setenv("QIV_USB_DIR", (dir + "/usb").c_str(), 1);
        node = sim.serveUsb(dir + "/usb");
        // However fast a machine polls, a module is idle by the last busy
        // query after a write; tests of the busy time set their own.
        sim.edit([](sim::Controller &c) { c.oneWireBusyMs = 0; });
    }
    void TearDown() override {
        sim.stop();
        unsetenv("QIV_USB_DIR");
        unsetenv("QIV_REGISTRY");
    }

    // First, so that it goes last, after the controller serving in it.
    TempFolder folder_{"qiv1wire"};
    const std::string dir = folder_.path();
    usb::test::FaultScope usbFaults;
    sim::Simulator sim;
    std::string node;
    BoxRecorder boxes;
};
