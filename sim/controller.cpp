/*
 * Holds the shared controller state: modules sit in an array indexed by bus address
 * 1..MODULE_COUNT, with slot 0 unused; parameters are read and written by device and index; and
 * moves play out over time. startMove records the start point and tick, and advance, given the
 * current tick, places every moving module by its speed and queues a position report for it.
 * Reports pile up until takeReports hands them all over. The interface device's parameters are
 * partly computed from state and partly kept in a plain map.
 */
#include "sim/controller.h"
#include "sim/onewire.h"

#include "sim/kinds.h"
#include "sys/sys.h"

#include <cmath>
#include <cstdio>

namespace sim {

uint32_t now() {
    return sys::GetTickCount();
}

Controller::Controller() = default;

std::string Controller::versionText() const {
    char line[80];
    // With version 11.5 and boot set, this yields "OXU Interface V11.50 BOOT".
    std::snprintf(line, sizeof line, "OXU Interface V%.2f%s%s", version, boot ? " BOOT" : "",
                  multiTask ? " MULTI" : "");
    return line;
}

bool Controller::framed() const {
    // The small tolerance lets a version stored as 9.9999999999 still count as 10.0.
    return version >= 10.0 - 1e-9;
}

Module *Controller::module(int address) {
    // Address 0 and any address past MODULE_COUNT give null rather than reading outside the array.
    return address >= 1 && address <= MODULE_COUNT ? modules_[address].get() : nullptr;
}

const Module *Controller::module(int address) const {
    return address >= 1 && address <= MODULE_COUNT ? modules_[address].get() : nullptr;
}

Module &Controller::addModule(int address, const ModuleKind &kind, int version10) {
    auto m = std::make_unique<Module>();
    m->kind = &kind;
    m->address = address;
    m->version = version10;
    m->typeCode = kind.typeCode;
    // at() throws for an address past the array; putting a module where one already sits destroys
    // the old one.
    modules_.at(address) = std::move(m);
    return *modules_[address];
}

void Controller::removeModule(int address) {
    modules_.at(address).reset();
}

uint32_t Controller::moduleMask() const {
    // With modules at addresses 1 and 6, the mask is 0x43.
    uint32_t mask = 1; // the interface itself
    for (int a = 1; a <= MODULE_COUNT; ++a)
        if (modules_[a])
            mask |= 1u << a;
    return mask;
}

uint32_t Controller::busyMask() const {
    uint32_t mask = 0;
    for (int a = 1; a <= MODULE_COUNT; ++a)
        if (modules_[a] && (modules_[a]->moving || stuckBusy[a] || oneWireBusy(*modules_[a])))
            mask |= 1u << a;
    return mask;
}

std::optional<uint32_t> Controller::getIndex(int device, uint16_t index) const {
    if (device == INTERFACE_DEVNUM) {
        switch (index) {
        case VERSION_NO:
            // A version of 11.5 reads as 115.
            return static_cast<uint32_t>(std::lround(version * 10));
        case MODULE_TYPE:
            return 20u << 8;
        case BUSY_MASK:
            return busyMask();
        case MODULE_MASK:
            return moduleMask();
        case BOOT_MODE:
            return boot ? 1u : 0u;
        default: {
            auto it = interfaceParams_.find(index);
            // Interface parameters never written read 0.
            return it == interfaceParams_.end() ? 0u : it->second;
        }
        }
    }
    const Module *m = module(device);
    if (!m)
        return std::nullopt;
    switch (index) {
    case MODULE_DATE:
        // The month goes in the low byte, the day in the next, and the year from bit 16 up.
        return uint32_t(m->month) | uint32_t(m->day) << 8 | uint32_t(m->year) << 16;
    case VERSION_NO:
        return static_cast<uint32_t>(m->version);
    case MODULE_TYPE:
        return static_cast<uint32_t>(m->typeCode) << 8;
    case AXIS_POSITION:
        // A negative position comes back as its two's-complement bits.
        return static_cast<uint32_t>(m->position);
    case AXIS_TARGET:
        return static_cast<uint32_t>(m->target);
    case AXIS_VELOCITY:
        return m->speed;
    case ONEWIRE_SELECT:
        return static_cast<uint32_t>(m->oneWireSelect);
    case AXIS_ACCEL:
    case AXIS_ACCEL_B:
        return m->accel;
    case AXIS_STATUS:
        // The module status fills the low byte and the motor status the byte above it.
        return uint32_t(moduleStatusOf(*m)) | uint32_t(motorStatusOf(*this, *m)) << 8;
    default: {
        auto it = m->params.find(index);
        return it == m->params.end() ? 0u : it->second;
    }
    }
}

bool Controller::setIndex(int device, uint16_t index, uint32_t value) {
    if (device == INTERFACE_DEVNUM) {
        // A nonzero value sets boot; writes to the interface never fail.
        if (index == BOOT_MODE)
            boot = value != 0;
        else
            interfaceParams_[index] = value;
        return true;
    }
    Module *m = module(device);
    if (!m)
        return false;
    switch (index) {
    case AXIS_POSITION:
        m->position = static_cast<int32_t>(value);
        break;
    case AXIS_TARGET:
        m->target = static_cast<int32_t>(value);
        break;
    case AXIS_VELOCITY:
        m->speed = value;
        break;
    case ONEWIRE_SELECT:
        // The modulo keeps the select within 0..ONEWIRE_BANKS-1.
        m->oneWireSelect = static_cast<int>(value % ONEWIRE_BANKS);
        break;
    case AXIS_ACCEL:
    case AXIS_ACCEL_B:
        m->accel = value;
        break;
    default:
        m->params[index] = value;
    }
    return true;
}

void Controller::startMove(Module &m, int32_t target) {
    m.target = target;
    // The start point is kept so that advance measures each step from here rather than from the
    // last report.
    m.moveFrom = m.position;
    m.moveStart = now();
    m.moving = true;
}

void Controller::stopMove(Module &m) {
    if (!m.moving)
        return;
    // advance runs first so the stop lands where elapsed time put the axis; if that already
    // finished the move, advance queued the last report and none is added.
    advance(now());
    if (m.moving) {
        m.moving = false;
        queueReport({static_cast<uint8_t>(m.address), REPORT_POSITION, 0, static_cast<uint32_t>(m.position)});
    }
}

bool Controller::anyMoving() const {
    for (int a = 1; a <= MODULE_COUNT; ++a)
        if (modules_[a] && modules_[a]->moving)
            return true;
    return false;
}

void Controller::advance(uint32_t tick) {
    for (int a = 1; a <= MODULE_COUNT; ++a) {
        Module *m = modules_[a].get();
        if (!m || !m->moving)
            continue;
        int64_t distance = int64_t(m->target) - m->moveFrom;
        // Unsigned subtraction stays right across tick wraparound; a speed of 0 counts as 1 so the
        // move still ends. At speed 2000, 250 ticks cover 500.
        int64_t travelled = int64_t(tick - m->moveStart) * std::max<uint32_t>(m->speed, 1) / 1000;
        // Reaching or passing the distance snaps the axis to its target and ends the move.
        if (travelled >= std::llabs(distance)) {
            m->position = m->target;
            m->moving = false;
        } else {
            m->position = static_cast<int32_t>(m->moveFrom + (distance < 0 ? -travelled : travelled));
        }
        // A report is queued on every call, even when the position has not changed.
        queueReport({static_cast<uint8_t>(a), REPORT_POSITION, 0, static_cast<uint32_t>(m->position)});
    }
}

std::vector<Report> Controller::takeReports() {
    std::vector<Report> out;
    // The swap leaves the queue empty, so each report is handed out once.
    out.swap(reports_);
    return out;
}

} // namespace sim
