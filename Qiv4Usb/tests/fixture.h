// What the panel's tests share: the USB ports' fixture (a private registry
// root and USB folder, the simulated controller serving its node there, a
// box recorder) with motors at 1..4, and the binary frames the controller
// received.
#pragma once

#include "UsbFixture.h"

#include <algorithm>

using Bytes = std::vector<uint8_t>;

class PanelTest : public UsbSimFixture {
protected:
    PanelTest() : UsbSimFixture("empty") {}

    void SetUp() override {
        UsbSimFixture::SetUp();
        for (int a = 1; a <= 4; ++a)
            sim.addModule(a, "motor", 12);
    }

    // The binary frames the controller received, without their ':'.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> out;
        for (const auto &e : sim.transcript())
            if (e.kind == sim::EntryKind::Binary)
                out.push_back(withoutEnd(e.bytes));
        return out;
    }
    // The frames to module `a` with command byte `command`.
    std::vector<Bytes> framesOf(int a, uint8_t command) const {
        std::vector<Bytes> out;
        for (const Bytes &f : frames())
            if (f.size() >= 2 && f[0] == a && f[1] == command)
                out.push_back(f);
        return out;
    }
    // Waits until the controller has received `frame` (writes get no reply
    // to wait for).
    bool received(const Bytes &frame, uint32_t timeoutMs = 5000) const {
        return sim.waitFor(
            [&](const std::vector<sim::TranscriptEntry> &entries) {
                return std::any_of(entries.begin(), entries.end(), [&](const sim::TranscriptEntry &e) {
                    return e.kind == sim::EntryKind::Binary && withoutEnd(e.bytes) == frame;
                });
            },
            timeoutMs);
    }

private:
    // Reads are noted as they are answered, before their ':'; the rest with it.
    static Bytes withoutEnd(Bytes frame) {
        if (!frame.empty() && frame.back() == ':')
            frame.pop_back();
        return frame;
    }
};
