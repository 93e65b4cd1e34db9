// A simulated controller on a pseudo-terminal that COM1 names (COM2 names
// a port that does not exist), a private registry root, the link's state
// reset, and the traffic the controller received.
#pragma once

#include "Kyv300.h"

#include "sim/simulator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class SimLinkTest : public ::testing::Test {
protected:
    explicit SimLinkTest(const std::string &profile = "workcell") : sim(profile) {}

    void SetUp() override {
        setenv("QIV_REGISTRY", (dir + "/registry").c_str(), 1);
        setenv("QIV_COM1", sim.servePty(9600).c_str(), 1);
        setenv("QIV_COM2", (dir + "/no-such-port").c_str(), 1);
        // Jobs end at once unless a test holds them.
        sim.edit([](sim::Controller &c) { c.sequences.lengthMs = 0; });
        c_port = 1;
        QIV_error = 0;
        // The program's own time-outs, but for a reply value: a loaded
        // machine may take longer than the program's half second to hand
        // one over, and a module scan counts on the replies of 31 addresses.
        kyv_timeouts = KyvTimeouts{};
        kyv_timeouts.value = REPLY_TIME_OUT;
    }

    void TearDown() override { system_close(); }

    // What the controller received, item by item (frames, escapes, lines with
    // their CR), in order.
    std::vector<Bytes> received() {
        std::vector<Bytes> out;
        for (const auto &e : sim.transcript())
            if (e.kind == sim::EntryKind::Binary || e.kind == sim::EntryKind::Escape ||
                e.kind == sim::EntryKind::Line)
                out.emplace_back(e.bytes.begin(), e.bytes.end());
        return out;
    }
    // The command lines received, without their CR.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto &e : sim.transcript())
            if (e.kind == sim::EntryKind::Line)
                out.push_back(e.text);
        return out;
    }
    // Waits until the controller has received `item` (writes without a
    // reply may still be on their way).
    bool waitReceived(const Bytes &item, uint32_t timeoutMs = 3000) {
        return sim.waitFor(
            [&](const std::vector<sim::TranscriptEntry> &t) {
                return std::any_of(t.begin(), t.end(), [&](const auto &e) {
                    return Bytes(e.bytes.begin(), e.bytes.end()) == item;
                });
            },
            timeoutMs);
    }
    static Bytes bytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

    // Seconds within which a reply that comes is there however loaded the
    // machine; a test that waits out a silence with a reply to come around
    // it waits this long.
    static constexpr double REPLY_TIME_OUT = 1.0;

    TempFolder folder_{"opsdeck"};
    const std::string dir = folder_.path();
    sim::Simulator sim;
};
