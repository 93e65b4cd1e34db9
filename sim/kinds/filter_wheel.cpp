// Filter-wheel and shutter modules: a main and an auxiliary wheel moved to
// a position by one command byte per position, stepped (wrapping at the
// wheel's ends) and homed; three shutters that show in status bits 2..4;
// the byte and 16-bit parameters, the mode byte, the settle time and the
// DSP block; both wheels moved by one command; the error flags; the
// position counts per wheel through the index request and its reply. Moves
// end at once.
#include "sim/bytes.h"
#include "sim/controller.h"
#include "sim/kinds.h"

namespace sim {

namespace {

enum FilterWheelCommand : uint8_t {
    FW_READ_MAIN_POSITION = 'a',
    FW_READ_AUX_POSITION = 'b',
    FW_READ_STATUS = 's',
    FW_HOME_MAIN = 'H',
    FW_HOME_AUX = 'G',
    FW_MAIN_STEP_UP = 'F',
    FW_MAIN_STEP_DOWN = 'N',
    FW_AUX_STEP_UP = 'Q',
    FW_AUX_STEP_DOWN = 'R',
    FW_EXP1 = 'X',
    FW_EXP2 = 'Y',
    FW_READ_MODE = 'w',
    FW_WRITE_MODE = 'W',
    FW_READ_PARAM = 'z',
    FW_WRITE_PARAM = 'Z',
    FW_READ_SETTLE = 130,
    FW_WRITE_SETTLE = '_',
    FW_READ_ERRORS = 160,
    FW_MOVE_BOTH = 30,
    LL_INDEX = 5,
    LL_INDEX_REPLY = 165,
    LL_READ_DSP = 154,
};

// The index that asks for the position counts of both wheels.
constexpr uint8_t IDX_FILTER_COUNTS = 30;

constexpr int WHEEL_POSITIONS_MAX = 10;
// The codes of positions 1..10.
constexpr uint8_t MAIN_CODES[WHEEL_POSITIONS_MAX] = {'1', '2', '3', '4', '5', '6', 7, 8, 9, 10};
constexpr uint8_t AUX_CODES[WHEEL_POSITIONS_MAX] = {'!', '@', '#', '$', '%', '^', 14, 15, 16, 17};
// Shutters 1..3: the command that opens, the one that closes, the status bit.
struct Shutter {
    uint8_t on, off, bit;
};
constexpr Shutter SHUTTERS[] = {{'J', 'K', 0x04}, {'L', 'M', 0x08}, {'O', 'P', 0x10}};

// A wheel's own count of positions, else DSP byte 9, which holds the
// number of positions of each wheel; 0 or more than ten means ten.
int positions(const Module &m, bool main) {
    int own = main ? m.mainPositions : m.auxPositions;
    int n = own != 0 ? own : m.dsp[9];
    return n >= 1 && n <= WHEEL_POSITIONS_MAX ? n : WHEEL_POSITIONS_MAX;
}

uint8_t stepped(const Module &m, bool main, int by) {
    uint8_t at = main ? m.mainWheel : m.auxWheel;
    int n = positions(m, main);
    int from = at >= 1 && at <= n ? at : 1;
    return static_cast<uint8_t>((from - 1 + by + n) % n + 1);
}

// A command without data: its handler acts on the module.
BinaryCommand action(void (*act)(Module &)) {
    return {FrameShape::Write, [act](Controller &, Module &m, const BinaryFrame &) {
                act(m);
                return std::vector<uint8_t>{};
            }};
}

BinaryCommand moveTo(bool main, uint8_t position) {
    return {FrameShape::Write, [main, position](Controller &, Module &m, const BinaryFrame &) {
                if (position <= positions(m, main))
                    (main ? m.mainWheel : m.auxWheel) = position;
                return std::vector<uint8_t>{};
            }};
}

// Both wheels to positions 1..their count; a target outside it leaves its
// wheel where it is.
std::vector<uint8_t> moveBoth(Controller &, Module &m, const BinaryFrame &f) {
    if (f.data.size() != 2)
        return {};
    if (f.data[0] >= 1 && f.data[0] <= positions(m, true))
        m.mainWheel = f.data[0];
    if (f.data[1] >= 1 && f.data[1] <= positions(m, false))
        m.auxWheel = f.data[1];
    return {};
}

// An index request: the position counts are asked for with three value
// bytes; other indexes carry a value and are set as on every module.
BinaryCommand indexRequest(const BinaryCommand &common) {
    return {FrameShape::Write, [common](Controller &c, Module &m, const BinaryFrame &f) {
                if (f.data.empty())
                    return std::vector<uint8_t>{};
                m.indexAsked = f.data[0];
                return f.data[0] == IDX_FILTER_COUNTS ? std::vector<uint8_t>{} : common.handler(c, m, f);
            }};
}

// The answer to the last index request: the index, then four value bytes.
std::vector<uint8_t> indexReply(Controller &c, Module &m, const BinaryFrame &) {
    uint32_t value = m.indexAsked == IDX_FILTER_COUNTS
                         ? uint32_t(positions(m, true)) | uint32_t(positions(m, false)) << 8
                         : c.getIndex(m.address, m.indexAsked).value_or(0);
    std::vector<uint8_t> reply{m.indexAsked};
    for (uint8_t b : littleEndian(value, 4))
        reply.push_back(b);
    return reply;
}

BinaryCommand shutter(uint8_t bit, bool open) {
    return {FrameShape::Write, [bit, open](Controller &, Module &m, const BinaryFrame &) {
                uint8_t status = m.moduleStatus.value_or(0);
                m.moduleStatus = static_cast<uint8_t>(open ? status | bit : status & ~bit);
                return std::vector<uint8_t>{};
            }};
}

ModuleKind makeFilterWheel() {
    // The 16-bit parameters S, T, U as registers; the byte parameter and
    // the mode byte are written and read back by their own pair of bytes.
    ModuleKind k = withRegisterCommands(withCommonCommands({"filter", "GORPA", 9, {}}), "", "STUE");
    for (uint8_t p = 1; p <= WHEEL_POSITIONS_MAX; ++p) {
        k.commands[MAIN_CODES[p - 1]] = moveTo(true, p);
        k.commands[AUX_CODES[p - 1]] = moveTo(false, p);
    }
    k.commands[FW_READ_MAIN_POSITION] = readerOf([](const Module &m) -> uint32_t { return m.mainWheel; });
    k.commands[FW_READ_AUX_POSITION] = readerOf([](const Module &m) -> uint32_t { return m.auxWheel; });
    k.commands[FW_READ_STATUS] =
        readerOf([](const Module &m) -> uint32_t { return m.moduleStatus.value_or(0); });
    k.commands[FW_HOME_MAIN] = action([](Module &m) { m.mainWheel = 1; });
    k.commands[FW_HOME_AUX] = action([](Module &m) { m.auxWheel = 1; });
    k.commands[FW_MAIN_STEP_UP] = action([](Module &m) { m.mainWheel = stepped(m, true, 1); });
    k.commands[FW_MAIN_STEP_DOWN] = action([](Module &m) { m.mainWheel = stepped(m, true, -1); });
    k.commands[FW_AUX_STEP_UP] = action([](Module &m) { m.auxWheel = stepped(m, false, 1); });
    k.commands[FW_AUX_STEP_DOWN] = action([](Module &m) { m.auxWheel = stepped(m, false, -1); });
    for (const Shutter &s : SHUTTERS) {
        k.commands[s.on] = shutter(s.bit, true);
        k.commands[s.off] = shutter(s.bit, false);
    }
    k.commands[FW_EXP1] = action([](Module &) {});
    k.commands[FW_EXP2] = action([](Module &) {});
    k.commands[FW_WRITE_MODE] = registerWrite();
    k.commands[FW_READ_MODE] = {FrameShape::Read, [](Controller &, Module &m, const BinaryFrame &f) {
                                    return littleEndian(m.registers[FW_WRITE_MODE] & 0xFF, *f.count);
                                }};
    k.commands[FW_WRITE_PARAM] = registerWrite();
    k.commands[FW_READ_PARAM] = {FrameShape::Read, [](Controller &, Module &m, const BinaryFrame &f) {
                                     return littleEndian(m.registers[FW_WRITE_PARAM] & 0xFF, *f.count);
                                 }};
    k.commands[FW_WRITE_SETTLE] = registerWrite();
    k.commands[FW_READ_SETTLE] = {FrameShape::Read, [](Controller &, Module &m, const BinaryFrame &f) {
                                      return littleEndian(m.registers[FW_WRITE_SETTLE] & 0xFF, *f.count);
                                  }};
    k.commands[FW_READ_ERRORS] = readerOf([](const Module &m) { return m.wheelErrors; });
    k.commands[FW_MOVE_BOTH] = {FrameShape::Write, moveBoth};
    k.commands[LL_INDEX] = indexRequest(k.commands.at(LL_INDEX));
    k.commands[LL_INDEX_REPLY] = {FrameShape::Read, indexReply};
    k.commands[LL_READ_DSP] = dspRead();
    addFilterWheelMemory(k);
    addFilterWheelDamping(k);
    return k;
}

} // namespace

const ModuleKind &filterWheelKind() {
    static const ModuleKind kind = makeFilterWheel();
    return kind;
}

} // namespace sim
