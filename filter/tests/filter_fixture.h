// What the filter test's tests share: the simulated bench controller on a
// pseudo-terminal that COM1 names and as the USB device in a private
// folder, a private registry root, and the bytes the controller received.
#pragma once

#include "cvi-usb.h"
#include "sim/controller.h"
#include "sim/simulator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

constexpr int WHEEL = 17; // where the bench profile puts the filter wheel

class FilterSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QIV_REGISTRY", (dir + "/registry").c_str(), 1);
        setenv("QIV_COM1", sim.servePty(9600).c_str(), 1);
        setenv("QIV_COM2", (dir + "/no-such-port").c_str(), 1);
        std::filesystem::create_directories(dir + "/usb");
        setenv("QIV_USB_DIR", (dir + "/usb").c_str(), 1);
        QivComSetVerbose(1);
    }

    void TearDown() override {
        QivCloseCom(1);
        QivCloseCom(QIV_USB_PORT);
    }

    void serveUsb() { sim.serveUsb(dir + "/usb"); }

    // The binary frames and escapes the controller received, in order.
    std::vector<Bytes> received() {
        std::vector<Bytes> out;
        for (const auto &e : sim.transcript())
            if (e.kind == sim::EntryKind::Binary || e.kind == sim::EntryKind::Escape)
                out.emplace_back(e.bytes.begin(), e.bytes.end());
        return out;
    }
    // Waits until the controller has received `frame` (writes have no reply).
    bool waitReceived(const Bytes &frame, uint32_t timeoutMs = 3000) {
        return sim.waitFor(
            [&](const std::vector<sim::TranscriptEntry> &t) {
                return std::any_of(t.begin(), t.end(), [&](const auto &e) {
                    return Bytes(e.bytes.begin(), e.bytes.end()) == frame;
                });
            },
            timeoutMs);
    }
    template <class F> auto wheel(F &&f) {
        return sim.edit([&](sim::Controller &c) { return f(*c.module(WHEEL)); });
    }

    // First, so that it goes last, after the controller serving in it.
    TempFolder folder_{"filter"};
    const std::string dir = folder_.path();
    sim::Simulator sim{"bench"};
};
