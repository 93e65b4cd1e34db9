/*
 * Maps profile names to functions that give a Controller its firmware version, modules and
 * options. applyProfile looks the name up and runs its function on the controller as it stands.
 * profileNames lists the names in the map's sorted key order. The table is a function-local
 * static, built on first use and shared after that.
 */
#include "sim/profile.h"

#include "sim/controller.h"
#include "sim/kinds.h"
#include "sim/onewire.h"

#include <functional>
#include <map>

namespace sim {

namespace {

void motors(Controller &c, std::initializer_list<int> addresses) {
    for (int a : addresses)
        c.addModule(a, motorKind(), 12);
}

// The workcell: motors at 1..10 (the one at 10 of the VRAKU kind), piezo
// at 11, and the other kinds in turn on every address above, so that no
// address of the bus is empty.
void workcell(Controller &c, bool multiTask) {
    c.version = 11.5;
    c.multiTask = multiTask;
    c.genericRegisters = true;
    c.axisCommands = true;
    motors(c, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    c.addModule(10, motorVariantKind(), 12);
    c.addModule(11, piezoKind(), 11);
    // Collects every kind except the two motor kinds and piezo, in allKinds() order.
    std::vector<const ModuleKind *> others;
    for (const ModuleKind *k : allKinds())
        if (k != &motorKind() && k != &motorVariantKind() && k != &piezoKind())
            others.push_back(k);
    for (int a = 12; a <= MODULE_COUNT; ++a)
        c.addModule(a, *others[static_cast<size_t>(a - 12) % others.size()], 11);
}

// The bench: the module a bench test program tests, at the address the
// programs start with.
void bench(Controller &c) {
    c.version = 11.5;
    Module &wheel = c.addModule(17, filterWheelKind(), 30);
    // The DSP byte and both per-wheel counts are set to six, so a position count read from either
    // source comes out as six.
    wheel.dsp[9] = 6;
    wheel.mainPositions = wheel.auxPositions = 6;
    storeBenchWheelRecords(wheel);
    c.oneWireBusyMs = 2;
    motors(c, {1});
}

void demoMacros(Controller &c) {
    c.macros.create("HOME", 0, 1024, 2);
    c.macros.find("HOME")->lines = {"10 MOVE 1 0", "20 WAIT 1", "RETURN"};
    c.macros.create("SCAN", 2, 2048, 0);
    c.macros.find("SCAN")->lines = {"PRINT \"SCAN\""};
}

const std::map<std::string, std::function<void(Controller &)>> &profiles() {
    static const std::map<std::string, std::function<void(Controller &)>> table = {
        {"demo",
         [](Controller &c) {
             c.version = 11.5;
             motors(c, {1, 2, 3});
             // Each kind other than the motor takes two consecutive addresses counting up from 4.
             int address = 4;
             for (const ModuleKind *k : allKinds())
                 if (k != &motorKind())
                     for (int i = 0; i < 2; ++i)
                         c.addModule(address++, *k, 11);
             // Only demo, v8.4 and v8.0 get the HOME and SCAN macros.
             demoMacros(c);
         }},
        {"framed",
         [](Controller &c) {
             c.version = 11.5;
             motors(c, {1, 2});
         }},
        {"v10",
         [](Controller &c) {
             c.version = 10.0;
             motors(c, {1});
         }},
        {"v8.4",
         [](Controller &c) {
             c.version = 8.4;
             motors(c, {1, 2});
             demoMacros(c);
         }},
        {"v8.0",
         [](Controller &c) {
             c.version = 8.0;
             motors(c, {1, 2});
             demoMacros(c);
         }},
        {"v7.9",
         [](Controller &c) {
             c.version = 7.9;
             motors(c, {1});
         }},
        {"old",
         [](Controller &c) {
             c.version = 7.5;
             motors(c, {1});
         }},
        {"boot",
         [](Controller &c) {
             c.version = 11.5;
             c.boot = true;
         }},
        {"empty", [](Controller &c) { c.version = 11.5; }},
        {"onewire", oneWireProfile},
        {"bench", bench},
        {"workcell", [](Controller &c) { workcell(c, false); }},
        {"workcell-multi", [](Controller &c) { workcell(c, true); }},
    };
    return table;
}

} // namespace

bool applyProfile(Controller &c, const std::string &name) {
    auto it = profiles().find(name);
    if (it == profiles().end())
        return false;
    // The profile adds to whatever the controller already holds; nothing is cleared first.
    it->second(c);
    return true;
}

std::vector<std::string> profileNames() {
    std::vector<std::string> names;
    for (const auto &[name, apply] : profiles())
        names.push_back(name);
    return names;
}

} // namespace sim
