// A simulated controller with a motor module at address 1 on the
// pseudo-terminal COM1 names, a second one on COM2, the program's panels
// loaded headless with their popups answered by script, and its state as
// every run starts.
#pragma once

#include "joystick.h"

#include "panel/panel.h"
#include "panel/panel_files.h"
#include "panel/rs232.h"
#include "testing/panel/test_driver.h"
#include "sim/kinds.h"
#include "sim/simulator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QIV_REGISTRY", (dir + "/registry").c_str(), 1);
        setenv("QIV_COM1", sim.servePty(9600).c_str(), 1);
        setenv("QIV_COM2", other.servePty(9600).c_str(), 1);
        setenv("QIV_COM3", (dir + "/no-such-port").c_str(), 1);
        panel::addPanelFolder(JOYSTICK_DATA);
        JoystickDefaults();
    }

    void TearDown() override {
        CloseCom(comPort);
        if (panelHandle > 0)
            DiscardPanel(panelHandle);
        panelHandle = 0;
    }

    // The program up to its event loop; the timer is held (tests tick it).
    void start() {
        ASSERT_EQ(JoystickStartUp(), 0) << LastPanelError();
        int enabled = 0;
        GetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, &enabled);
        EXPECT_EQ(enabled, 1);
        SetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, 0);
    }

    // The binary frames and escapes a simulator received, in order.
    static std::vector<Bytes> received(sim::Simulator &s) {
        std::vector<Bytes> out;
        for (const auto &e : s.transcript())
            if (e.kind == sim::EntryKind::Binary || e.kind == sim::EntryKind::Escape)
                out.emplace_back(e.bytes.begin(), e.bytes.end());
        return out;
    }
    // Waits until the simulator has received `frame` (a write without a
    // reply may still be on its way).
    static bool waitReceived(sim::Simulator &s, const Bytes &frame) {
        return s.waitFor(
            [&](const std::vector<sim::TranscriptEntry> &t) {
                return std::any_of(t.begin(), t.end(), [&](const auto &e) {
                    return Bytes(e.bytes.begin(), e.bytes.end()) == frame;
                });
            },
            3000);
    }

    // The user types a speed into its field and leaves it with Tab.
    void typeSpeed(int control, const std::string &text) {
        ui::test::setText(*panel::test::window(panelHandle), control, text);
        ui::test::pressKey(*panel::test::window(panelHandle), ui::VK_TAB);
    }
    // The user types a device number and takes it with Enter.
    void typeDevice(const std::string &text) {
        ui::test::setText(*panel::test::window(panelHandle), PANEL_DEVICE, text + "\r");
    }
    // In the serial settings, the user types a port and presses OK.
    static void choosePort(int port) {
        ui::test::setText(*panel::test::window(setupHandle), SETUP_PORT, std::to_string(port));
        panel::test::click(setupHandle, SETUP_OK);
    }

    int intVal(int control) {
        int v = 0;
        GetCtrlVal(panelHandle, control, &v);
        return v;
    }
    double realVal(int control) {
        double v = 0;
        GetCtrlVal(panelHandle, control, &v);
        return v;
    }
    // Registers of the module at `address` (the joystick speeds, status).
    uint32_t &reg(sim::Controller &c, int address, uint8_t command) {
        return c.module(address)->registers[command];
    }

    TempFolder folder_{"joystick"};
    const std::string dir = folder_.path();
    sim::Simulator sim{"v10"};
    sim::Simulator other{"v10"};
    panel::test::Script script;
};

// A motor module kind answering as `edit` makes it: another identity, a
// missing command, other busy replies.
template <class Edit> const sim::ModuleKind &motorKindWith(Edit edit) {
    static sim::ModuleKind kind;
    kind = sim::motorKind();
    edit(kind);
    return kind;
}
