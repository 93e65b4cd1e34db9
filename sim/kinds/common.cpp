/*
 * Builds the command-table entries that every module kind shares, and small factories for
 * kind-specific entries. Each entry pairs a FrameShape with a handler that takes the controller,
 * the module and the decoded frame. The handler returns the reply bytes, and an empty reply means
 * nothing is sent. Identify alternates between a name reply and a version reply through
 * `identifyVersionNext`, and a busy query without data resets that flag to the name. `allKinds`
 * and `kindByKey` list the known kinds in a fixed order.
 */
#include "sim/bytes.h"
#include "sim/controller.h"
#include "sim/kinds.h"
#include "sim/onewire.h"

namespace sim {

namespace {

enum CommonCommand : uint8_t {
    LL_BUSY = '?',
    LL_IDENTIFY = 'i',
    LL_INDEX = 5,
    LL_1WIRE_READ_PRIMARY = 205,
    LL_1WIRE_READ_SECONDARY = 206,
    LL_1WIRE_WRITE_PRIMARY = 21,
    LL_1WIRE_WRITE_SECONDARY = 22,
};

std::vector<uint8_t> busy(Controller &c, Module &m, const BinaryFrame &f) {
    // A busy query with data is another command of the kind (a step write
    // on motors); only the forms without data ask for busy.
    if (f.count && *f.count != 0)
        return {};
    m.identifyVersionNext = false;
    // The module is busy while it moves, while the controller pins it busy, or while a 1-Wire
    // access still holds it.
    bool isBusy = m.moving || c.stuckBusy[m.address] || oneWireBusy(m);
    return {static_cast<uint8_t>(isBusy ? 'B' : 'b')};
}

std::vector<uint8_t> identify(Controller &, Module &m, const BinaryFrame &) {
    std::vector<uint8_t> reply;
    // The version reply is six bytes, the same length as the other forms. The version is sent as a
    // signed byte.
    if (m.identifyVersionNext)
        reply = {'0', m.month, m.day, m.year, static_cast<uint8_t>(static_cast<int8_t>(m.version)), 0};
    else if (m.identity) {
        // A test-set identity is padded with zeros, or cut, to exactly six bytes.
        reply.assign(m.identity->begin(), m.identity->end());
        reply.resize(6, 0);
    } else {
        // The kind name is padded with spaces to five bytes, or cut to five, then closed by a zero
        // byte. For example, "ABC" becomes "ABC  " plus 0.
        reply.assign(m.kind->name.begin(), m.kind->name.end());
        reply.resize(5, ' ');
        reply.push_back(0);
    }
    // Toggling makes the next identify give the other form.
    m.identifyVersionNext = !m.identifyVersionNext;
    return reply;
}

std::vector<uint8_t> setIndex(Controller &c, Module &m, const BinaryFrame &f) {
    // Byte 0 is the parameter number and bytes 1 to 4 are its value, low byte first. Shorter
    // frames are ignored without a reply.
    if (f.data.size() < 5)
        return {};
    uint32_t value = fromLittleEndian(f.data.data() + 1, 4);
    // The binary select frame counts devices from 1.
    if (f.data[0] == ONEWIRE_SELECT) {
        // For example, a frame value of 1 selects device 0, and 0 also stays 0.
        value = value > 0 ? value - 1 : 0;
        holdOneWireBusy(c, m);
    }
    c.setIndex(m.address, f.data[0], value);
    return {};
}

std::vector<uint8_t> recordBytes(const Module &m, int bank) {
    const auto &r = m.oneWire[static_cast<size_t>(bank)];
    return {r.begin(), r.end()};
}

void storeRecord(Controller &c, Module &m, int bank, const BinaryFrame &f) {
    // Only a frame of exactly one record is stored, and it holds the module busy. Any other length
    // is dropped silently.
    if (f.data.size() != ONEWIRE_RECORD)
        return;
    holdOneWireBusy(c, m);
    std::copy(f.data.begin(), f.data.end(), m.oneWire[static_cast<size_t>(bank)].begin());
}

} // namespace

void addCommonCommands(ModuleKind &kind) {
    kind.commands[LL_BUSY] = {FrameShape::Bare, busy};
    kind.commands[LL_IDENTIFY] = {FrameShape::Read, identify};
    kind.commands[LL_INDEX] = {FrameShape::Write, setIndex};
    // The primary read follows the bank currently selected. The secondary read always takes bank
    // 1.
    kind.commands[LL_1WIRE_READ_PRIMARY] = {
        FrameShape::Read,
        [](Controller &, Module &m, const BinaryFrame &) { return recordBytes(m, m.oneWireSelect); }};
    kind.commands[LL_1WIRE_READ_SECONDARY] = {
        FrameShape::Read, [](Controller &, Module &m, const BinaryFrame &) { return recordBytes(m, 1); }};
    kind.commands[LL_1WIRE_WRITE_PRIMARY] = {FrameShape::Write,
                                             [](Controller &c, Module &m, const BinaryFrame &f) {
                                                 storeRecord(c, m, m.oneWireSelect, f);
                                                 return std::vector<uint8_t>{};
                                             }};
    kind.commands[LL_1WIRE_WRITE_SECONDARY] = {FrameShape::Write,
                                               [](Controller &c, Module &m, const BinaryFrame &f) {
                                                   storeRecord(c, m, 1, f);
                                                   return std::vector<uint8_t>{};
                                               }};
}

ModuleKind withCommonCommands(ModuleKind kind) {
    addCommonCommands(kind);
    return kind;
}

std::vector<const ModuleKind *> allKinds() {
    return {&motorKind(),       &motorVariantKind(), &motorLKind(), &motorEKind(),    &motorOKind(),
            &filterWheelKind(), &ioKind(),           &piezoKind(),  &nosepieceKind(), &slideLoaderKind(),
            &grivKind(),        &pluvaKind(),        &nubreKind()};
}

const ModuleKind *kindByKey(const std::string &key) {
    // This is a linear search in `allKinds` order. The first kind with that key wins.
    for (const ModuleKind *k : allKinds())
        if (k->key == key)
            return k;
    return nullptr;
}

BinaryCommand readerOf(uint32_t (*read)(const Module &)) {
    return {FrameShape::Read, [read](Controller &, Module &m, const BinaryFrame &f) {
                // The reply is as long as the count the frame asked for. For example, a count of 2
                // with the value 0x1234 gives 0x34, 0x12.
                return littleEndian(read(m), *f.count);
            }};
}

BinaryCommand writerOf(void (*write)(Module &, uint32_t)) {
    return {FrameShape::Write, [write](Controller &, Module &m, const BinaryFrame &f) {
                write(m, fromLittleEndian(f.data));
                return std::vector<uint8_t>{};
            }};
}

const BinaryCommand &registerRead() {
    static const BinaryCommand command{FrameShape::Read, [](Controller &, Module &m, const BinaryFrame &f) {
                                           // Each command byte reads and writes its own register,
                                           // keyed by the byte itself.
                                           return littleEndian(m.registers[f.command], *f.count);
                                       }};
    return command;
}

const BinaryCommand &registerWrite() {
    static const BinaryCommand command{FrameShape::Write, [](Controller &, Module &m, const BinaryFrame &f) {
                                           m.registers[f.command] = fromLittleEndian(f.data);
                                           return std::vector<uint8_t>{};
                                       }};
    return command;
}

BinaryCommand dspRead() {
    return {FrameShape::Read, [](Controller &, Module &m, const BinaryFrame &) {
                return std::vector<uint8_t>(m.dsp.begin(), m.dsp.end());
            }};
}

BinaryCommand dspWrite() {
    return {FrameShape::Write, [](Controller &, Module &m, const BinaryFrame &f) {
                // Only a write of exactly the block's size is stored. Any other length is ignored
                // and answers nothing.
                if (f.data.size() == m.dsp.size())
                    std::copy(f.data.begin(), f.data.end(), m.dsp.begin());
                return std::vector<uint8_t>{};
            }};
}

ModuleKind withRegisterCommands(ModuleKind kind, const std::string &reads, const std::string &writes) {
    // Each character is one command byte, and it replaces any existing entry, common commands
    // included. Writes are applied after reads, so a byte listed in both becomes a register write.
    for (char c : reads)
        kind.commands[static_cast<uint8_t>(c)] = registerRead();
    for (char c : writes)
        kind.commands[static_cast<uint8_t>(c)] = registerWrite();
    return kind;
}

} // namespace sim
