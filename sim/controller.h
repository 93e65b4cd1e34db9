// The controller's state that every connection shares: the interface
// (device 32) with its version and boot flag, the modules on its bus, the
// macro memory and file store, and the moves in progress. Not thread-safe
// by itself: the simulator holds its lock around every use.
#pragma once

#include "sim/axis_registers.h"
#include "sim/firmware.h"
#include "sim/macro_store.h"
#include "sim/module.h"
#include "sim/robot_io.h"
#include "sim/sequences.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sim {

// Parameter indexes of framed packets.
enum ParamIndex : uint16_t {
    MODULE_DATE = 2,
    VERSION_NO = 3,
    MODULE_TYPE = 4,
    AXIS_POSITION = 5,
    AXIS_TARGET = 7,
    AXIS_VELOCITY = 13,
    ONEWIRE_SELECT = 21,
    BUSY_MASK = 63,
    MODULE_MASK = 64,
    AXIS_ACCEL = 210,
    AXIS_ACCEL_B = 211,
    AXIS_STATUS = 236,
    BOOT_MODE = 255,
};

// Report numbers the controller sends unasked.
enum ReportNumber : uint8_t { REPORT_ERROR = 15, REPORT_POSITION = 20, REPORT_MERGED = 25 };

struct Report {
    uint8_t device;
    uint8_t command; // 10..39
    uint16_t index;
    uint32_t data;
};

class Controller {
public:
    Controller();

    // The interface: its version (8.4, 11.5, ...) and whether it runs its boot code.
    double version = 11.5;
    bool boot = false;
    uint8_t statusRegister = 0;
    int joystickButton = 0;
    // The workcell's multi-task firmware: it says "MULTI" in its version
    // line and numbers its sequence jobs.
    bool multiTask = false;
    std::string versionText() const; // the first line of the reply to "VER"
    bool framed() const;             // takes framed packets (10.0 and later)

    MacroStore macros;
    Firmware firmware;
    Sequences sequences;
    // Modules take any command byte they do not know as a register of
    // their own, as the workcell's hand-written frames use them (off: such
    // frames get no reply).
    bool genericRegisters = false;
    // The workcell's axis commands (READ, WRITE, WHERE, ...); off, such
    // lines are unknown commands.
    bool axisCommands = false;
    AxisRegisters axes;
    RobotIo robot; // with the axis commands: vacuum outputs and TEACH

    Module *module(int address);
    const Module *module(int address) const;
    // Puts a module of `kind` at `address` (1..31), replacing any there.
    Module &addModule(int address, const ModuleKind &kind, int version10 = 10);
    void removeModule(int address);

    uint32_t moduleMask() const; // bit n for module n, bit 0 for the interface
    uint32_t busyMask() const;   // bit n while axis n moves or is held busy

    // Parameters of a device (a module or 32); nullopt for an unknown device.
    std::optional<uint32_t> getIndex(int device, uint16_t index) const;
    bool setIndex(int device, uint16_t index, uint32_t value);

    void startMove(Module &m, int32_t target);
    void stopMove(Module &m);
    bool anyMoving() const;
    // Brings every move up to the tick `now`, queueing position reports.
    void advance(uint32_t now);
    // Queues a report for every connection that has reports on.
    void queueReport(const Report &r) { reports_.push_back(r); }
    std::vector<Report> takeReports();

    // Modules held busy whatever they do (a fault of the simulator).
    std::array<bool, MODULE_COUNT + 1> stuckBusy{};
    // How long a 1-Wire select or record write keeps its module busy.
    uint32_t oneWireBusyMs = 0;

private:
    std::array<std::unique_ptr<Module>, MODULE_COUNT + 1> modules_;
    std::vector<Report> reports_;
    std::map<uint16_t, uint32_t> interfaceParams_;
};

// The tick every part of the simulator measures time with.
uint32_t now();

} // namespace sim
