#include "sim/simulator.h"

#include "sim/kinds.h"
#include "sim/macro_store.h"
#include "sim/packets.h"
#include "sim/profile.h"
#include "sim/server.h"

#include <chrono>
#include <stdexcept>

namespace sim {

Simulator::Simulator(const std::string &profile) : shared_(std::make_unique<Shared>()) {
    if (!applyProfile(shared_->controller, profile))
        throw std::invalid_argument("unknown profile: " + profile);
    shared_->onEntry = [this](const TranscriptEntry &) { changed_.notify_all(); };
    server_ = std::make_unique<Server>(mutex_, *shared_);
}

Simulator::~Simulator() {
    stop();
}

std::string Simulator::servePty(uint32_t baud) {
    return server_->openPty(baud);
}
uint16_t Simulator::serveTcp(uint16_t port) {
    return server_->listenTcp(port);
}
std::string Simulator::serveUsb(const std::string &dir, const std::string &node,
                                const std::string &driverVersion) {
    return server_->listenUsb(dir, node, driverVersion);
}
void Simulator::setLogin(const std::string &user, const std::string &password) {
    server_->setLogin({user, password});
}
void Simulator::stop() {
    server_->stop();
}
void Simulator::wake() {
    server_->wake();
}

void Simulator::setVersion(double version, bool boot) {
    edit([&](Controller &c) {
        c.version = version;
        c.boot = boot;
    });
}

void Simulator::addModule(int address, const std::string &kind, int version10) {
    const ModuleKind *k = kindByKey(kind);
    if (!k)
        throw std::invalid_argument("unknown module kind: " + kind);
    if (address < 1 || address > MODULE_COUNT)
        throw std::out_of_range("module address " + std::to_string(address));
    edit([&](Controller &c) { c.addModule(address, *k, version10); });
}

void Simulator::sendReport(uint8_t device, uint8_t command, uint16_t index, uint32_t data) {
    edit([&](Controller &c) { c.queueReport({device, command, index, data}); });
}

void Simulator::sendUnasked(const std::string &bytes) {
    server_->sendUnasked(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void Simulator::addFault(const Fault &fault) {
    std::lock_guard lock(mutex_);
    // A stuck module is a state of the controller, not of one exchange.
    if (fault.kind == FaultKind::StuckBusy && fault.module >= 1 && fault.module <= MODULE_COUNT)
        shared_->controller.stuckBusy[fault.module] = true;
    else
        shared_->faults.add(fault);
}

void Simulator::clearFaults() {
    std::lock_guard lock(mutex_);
    shared_->faults.clear();
    shared_->controller.stuckBusy.fill(false);
}

std::vector<TranscriptEntry> Simulator::transcript() const {
    std::lock_guard lock(mutex_);
    return shared_->transcript;
}

void Simulator::clearTranscript() {
    std::lock_guard lock(mutex_);
    shared_->transcript.clear();
}

void Simulator::setTranscriptLimit(size_t entries) {
    std::lock_guard lock(mutex_);
    shared_->transcriptLimit = entries;
}

void Simulator::setTrace(std::function<void(const TranscriptEntry &)> trace) {
    std::lock_guard lock(mutex_);
    shared_->onEntry = [this, trace = std::move(trace)](const TranscriptEntry &e) {
        if (trace)
            trace(e);
        changed_.notify_all();
    };
}

bool Simulator::waitFor(const std::function<bool(const std::vector<TranscriptEntry> &)> &condition,
                        uint32_t timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return condition(shared_->transcript); });
}

bool Simulator::waitForLine(const std::string &prefix, uint32_t timeoutMs) const {
    return waitFor(
        [&](const std::vector<TranscriptEntry> &t) {
            for (const auto &e : t)
                if (e.kind == EntryKind::Line && upper(e.text).rfind(upper(prefix), 0) == 0)
                    return true;
            return false;
        },
        timeoutMs);
}

} // namespace sim
