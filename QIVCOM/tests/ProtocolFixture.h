// Protocol tests against the simulated controller on a pseudo-terminal: the
// link is opened with detection, so the profile decides between the binary
// form (below 10.0) and framed packets.
#pragma once

#include "Fixture.h"
#include "sim/simulator.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qivtest {

using Bytes = std::vector<uint8_t>;

class SimProtocolTest : public LibraryTest {
protected:
    ~SimProtocolTest() override {
        com_.reset();
        sim_.reset();
        unsetenv("QIV_COM1");
    }

    // Serves `profile` and opens the link to it, then waits `rxTimeOut` for
    // each reply (short where a test awaits a time-out; generous elsewhere,
    // so that a loaded machine does not turn a late reply into a failure).
    // The transcript starts empty.
    CQivCom &openOn(const std::string &profile, uint32_t rxTimeOut = 2000) {
        sim_ = std::make_unique<sim::Simulator>(profile);
        store("Type", 1);
        store("RxTimeOut", 2000);
        setenv("QIV_COM1", sim_->servePty().c_str(), 1);
        CQivCom &com = makeCom();
        EXPECT_EQ(com.Open(), 1);
        com.m_Settings.RxTimeOut = rxTimeOut;
        sim_->clearTranscript();
        return com;
    }

    sim::Module module(int address) {
        return sim_->edit([&](sim::Controller &c) { return *c.module(address); });
    }

    // The bytes of every frame or packet the controller received, in order.
    std::vector<Bytes> received(sim::EntryKind kind) const {
        std::vector<Bytes> frames;
        for (const auto &entry : sim_->transcript())
            if (entry.kind == kind)
                frames.push_back(entry.bytes);
        return frames;
    }
    // Waits until the controller has received `count` entries of `kind`.
    bool receivedCount(sim::EntryKind kind, size_t count) const {
        return sim_->waitFor(
            [&](const std::vector<sim::TranscriptEntry> &t) {
                size_t n = 0;
                for (const auto &entry : t)
                    n += entry.kind == kind;
                return n >= count;
            },
            2000);
    }

    std::unique_ptr<sim::Simulator> sim_;
};

// The two forms of module commands, by the profile whose interface speaks it.
struct Form {
    const char *profile;
    bool framed;
};
inline const auto BothForms = ::testing::Values(Form{"v7.9", false}, Form{"framed", true});
inline std::string FormName(const ::testing::TestParamInfo<Form> &info) {
    return info.param.framed ? "Framed" : "Binary";
}

inline Bytes Frame(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

inline Bytes PacketBytes(uint8_t device, uint8_t command, uint16_t index, int32_t data) {
    std::string p = Packet(device, command, index, Value32(data));
    return Bytes(p.begin(), p.end());
}

} // namespace qivtest
