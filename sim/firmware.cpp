/*
 * Answers the framed packets that `handles` picks. `answer` sends them on to `start`, `write`,
 * `read` or `switchBoot`. Each of these builds a FirmwareAnswer that can also carry a delay, a
 * dropped link, a stalled line or a later error report. A transfer per device is opened by a start
 * command, which resets its mode and segment. PGM_EXTADDRESS then sets its upper address bits,
 * writes and reads address `segment | index`, and an end command records its data and forgets the
 * transfer. The counters in `faults` go down as they hit.
 */
#include "sim/firmware.h"

#include "sim/bytes.h"
#include "sim/controller.h"

namespace sim {

namespace {

bool isFirmwareCommand(uint8_t command) {
    return command >= PGM_START && command <= RD_PGM_END;
}

std::vector<uint8_t> valueBytes(uint8_t device, uint8_t command, uint16_t index, uint32_t value) {
    return encode(valuePacket(device, command, index, value));
}

void append(std::vector<uint8_t> &to, const std::vector<uint8_t> &bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Takes one hit off a fault count; true when it hit.
bool hit(int &count) {
    if (count <= 0)
        return false;
    --count;
    return true;
}

} // namespace

bool Firmware::handles(const Controller &c, const Packet &p) const {
    if (isFirmwareCommand(p.command))
        return true;
    if (p.device != INTERFACE_DEVNUM)
        return false;
    // BOOT_MODE writes to the interface are always taken here. The module mask is taken only while
    // the boot code runs.
    if (p.command == CAN_SET_INDEX && p.index == BOOT_MODE)
        return true;
    return c.boot && p.command == CAN_GET_INDEX && p.index == MODULE_MASK;
}

FirmwareAnswer Firmware::answer(Controller &c, const Packet &p, TransportKind transport) {
    const uint8_t reply = p.command | CAN_REPLY_FLAG;
    if (p.command == CAN_SET_INDEX)
        return switchBoot(c, p, transport);
    if (p.command == CAN_GET_INDEX) // the boot code knows no modules
        return {valueBytes(p.device, reply, p.index, 1)};
    // A packet to an address with no module gets no reply at all. Packets to the interface itself
    // always go on.
    if (p.device != INTERFACE_DEVNUM && !c.module(p.device))
        return {};
    switch (p.command) {
    case PGM_START:
        return start(p, false);
    case RD_PGM_START:
        return start(p, true);
    case PGM_EXTADDRESS: {
        Transfer &t = transfers_[p.device];
        // Only the upper 16 bits are kept. For example, 0x00012345 gives segment 0x00010000, so a
        // later index 0x0200 addresses 0x00010200. A wrong echo names the next segment instead.
        t.segment = p.value() & 0xFFFF0000u;
        uint32_t echo = hit(faults.wrongSegmentEchoes) ? t.segment + 0x10000 : p.value();
        return {valueBytes(p.device, reply, p.index, echo)};
    }
    case PGM_WRITE1:
        return write(p, 1);
    case PGM_WRITE2:
        return write(p, 2);
    case PGM_WRITE3:
        return write(p, 3);
    case PGM_WRITE4:
        return write(p, 4);
    case RD_PGM_READ:
        return read(p);
    case PGM_END:
    case RD_PGM_END:
        // Once the transfer is forgotten, writes and reads get no answer until a new start command
        // arrives.
        lastEnd[p.device] = static_cast<int>(p.value());
        transfers_.erase(p.device);
        return {};
    default:
        return {};
    }
}

FirmwareAnswer Firmware::start(const Packet &p, bool read) {
    // Without the key in the index the start is ignored: no reply, and the old transfer stays as
    // it was.
    if (p.index != PGM_START_INDEX)
        return {};
    if (faults.errorInsteadOfStart)
        return {errorReport(p.device)};
    Transfer &t = transfers_[p.device];
    // Resetting clears the segment to 0 and the write count to 0, so write-count faults count from
    // this start.
    t = Transfer{};
    t.mode = p.value();
    uint16_t index = p.index;
    FirmwareAnswer a;
    if (read) {
        // For an upload of the interface's data memory, the reply's index carries `dataBanks` in
        // place of the key.
        if (p.device == INTERFACE_DEVNUM && t.mode == 11)
            index = dataBanks;
    } else {
        // Erasing empties the map for this mode, so every byte reads 0xFF again. The answer then
        // waits `eraseMs`.
        flash(p.device, t.mode).clear();
        a.delayMs = faults.eraseMs;
    }
    a.bytes = valueBytes(p.device, p.command | CAN_REPLY_FLAG, index, p.value());
    if (faults.errorAfterStart)
        a.later = errorReport(p.device);
    return a;
}

FirmwareAnswer Firmware::write(const Packet &p, unsigned length) {
    auto found = transfers_.find(p.device);
    if (found == transfers_.end())
        return {};
    Transfer &t = found->second;
    uint32_t address = t.segment | p.index;
    uint32_t value = p.value();
    Flash &memory = flash(p.device, t.mode);
    // The value is stored low byte first. For example, a two-byte write of 0x1234 at A stores 0x34
    // at A and 0x12 at A+1.
    for (unsigned i = 0; i < length; ++i)
        memory[address + i] = static_cast<uint8_t>(value >> (8 * i));
    ++t.writes;
    // A wrong echo flips the lowest bit of the value.
    uint32_t echo = hit(faults.wrongEchoes) ? value ^ 1u : value;
    FirmwareAnswer a{valueBytes(p.device, p.command | CAN_REPLY_FLAG, p.index, echo)};
    // Writes count from 1 after the start, so `errorAfterWrites = 3` fires on the third write. The
    // default of -1 is never reached.
    if (t.writes == faults.errorAfterWrites)
        append(a.bytes, errorReport(p.device));
    if (t.writes == faults.dropAfterWrites)
        a.drop = true;
    if (t.writes == faults.stallAfterWrites)
        a.stall = true;
    return a;
}

FirmwareAnswer Firmware::read(const Packet &p) {
    auto found = transfers_.find(p.device);
    if (found == transfers_.end())
        return {};
    const Transfer &t = found->second;
    uint32_t address = t.segment | p.index;
    const Flash &memory = flash(p.device, t.mode);
    uint32_t word = 0;
    // All four bytes are always read, and addresses never written give 0xFF.
    for (unsigned i = 0; i < 4; ++i) {
        auto at = memory.find(address + i);
        word |= uint32_t(at == memory.end() ? 0xFF : at->second) << (8 * i);
    }
    uint16_t index = hit(faults.wrongReads) ? static_cast<uint16_t>(p.index + 1) : p.index;
    return {valueBytes(p.device, p.command | CAN_REPLY_FLAG, index, word)};
}

FirmwareAnswer Firmware::switchBoot(Controller &c, const Packet &p, TransportKind transport) {
    if (faults.bootRefused)
        return {};
    // Any nonzero value selects the boot code. Asking for the mode already running gives no reply
    // and changes nothing.
    bool boot = p.value() != 0;
    if (boot == c.boot)
        return {};
    c.boot = boot;
    // The interface restarts into the other code: a serial line stays (at
    // the other rate), a socket or USB connection goes down with it.
    FirmwareAnswer a;
    // Over serial, the switch is answered by nothing.
    if (transport != TransportKind::Serial) {
        a.drop = true;
        a.delayMs = RESTART_DROP_MS;
    }
    return a;
}

std::vector<uint8_t> Firmware::errorReport(uint8_t device) const {
    return valueBytes(device, REPORT_ERROR, static_cast<uint16_t>(faults.errorIndex), faults.errorData);
}

std::vector<uint8_t> Firmware::image(int device, uint32_t mode, uint32_t last) const {
    // The image holds `last + 1` bytes. Written addresses beyond `last` are skipped, and an
    // unknown device or mode yields all 0xFF.
    std::vector<uint8_t> bytes(size_t(last) + 1, 0xFF);
    auto found = flash_.find({device, mode});
    if (found == flash_.end())
        return bytes;
    for (const auto &[address, value] : found->second)
        if (address <= last)
            bytes[address] = value;
    return bytes;
}

uint32_t lineRate(const Controller &c, uint32_t applicationBaud) {
    return c.boot ? BOOT_BAUD : applicationBaud;
}

} // namespace sim
