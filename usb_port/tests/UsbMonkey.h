// What the USB programs' random-input tests share: a private X server; one
// folder for everything the program may write (registry, USB device folder,
// home, working folder); a qivsim serving a node in that USB folder, which
// comes and goes on its schedule; and Qt's own boxes, answered by the
// monkey as they come.
#pragma once

#include "testing/qivsim_process.h"
#include "testing/temp_folder.h"
#include "ui/application.h"
#include "testing/ui/monkey.h"
#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"
#include "usb/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class UsbMonkeyTest : public ::testing::Test {
protected:
    // Before anything makes the application.
    static void SetUpTestSuite() { whyNoXServer = ui::test::useOwnXServer(); }

    void SetUp() override {
        if (!whyNoXServer.empty())
            GTEST_SKIP() << whyNoXServer;
        std::filesystem::create_directories(usbDir);
        setenv("QIV_REGISTRY", folder.path("registry").c_str(), 1);
        setenv("QIV_USB_DIR", usbDir.c_str(), 1);
        setenv("HOME", folder.path().c_str(), 1);
        ASSERT_EQ(chdir(folder.path().c_str()), 0);
        // The program starts from inside the run.
        ui::ensureEventLoop();
        boxes = std::make_unique<ui::test::RealBoxes>();
    }
    void TearDown() override {
        ui::test::pump();
        boxes.reset();
        controller.reset();
        ASSERT_EQ(chdir("/"), 0);
    }

    // Starts the controller with `profile` and a monkey from `seed` that
    // follows its schedule. The programs wait on a reply at most the
    // driver's read time-out (none of them sets a shorter one); two seconds
    // more cover the work around that wait: a start makes its windows and
    // its box, which under the sanitizers on a machine busier than its
    // processors takes more than a second.
    ui::test::Monkey monkeyWith(const std::string &profile, unsigned seed) {
        controller = std::make_unique<sim::QivsimProcess>(
            std::vector<std::string>{"--usb", usbDir, "--profile", profile});
        EXPECT_TRUE(controller->started());
        EXPECT_EQ(controller->endpoints().count("usb"), 1u);
        ui::test::Monkey monkey;
        monkey.seed = seed;
        monkey.stallLimitMs = usb::Device::defaultTimeoutMs + 2000;
        monkey.schedule = [this](double t) { controller->follow(t); };
        return monkey;
    }

    static inline std::string whyNoXServer;
    TempFolder folder{"qiv-usb-monkey"};
    const std::string usbDir = folder.path("usb");
    std::unique_ptr<ui::test::RealBoxes> boxes;
    std::unique_ptr<sim::QivsimProcess> controller;
};
