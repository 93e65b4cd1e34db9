// What a filter-wheel module keeps beyond its wheels: its memories, read
// through a set-up frame and a read that answers as many bytes as it asks
// for (the parameter records live in space 8 from 0xF000, 32 bytes each),
// and written one byte at a time; and the DSP block's writes, whole or its
// two extension bytes.
#include "sim/kinds.h"

namespace sim {

namespace {

enum FilterWheelMemoryCommand : uint8_t {
    LL_MEMORY = 6,
    LL_MEMORY_READ = 196,
    FW_WRITE_DSP = '7',
    FW_WRITE_DSP_EXT = '(',
};

// A set-up names the space to read (5..8) and a length, or a space to
// write (1, 2, 3 for the memories that reads call 5, 6, 7) and the byte.
constexpr uint8_t WRITE_SPACE_FIRST = 1, WRITE_SPACE_LAST = 3, WRITE_TO_READ_SPACE = 4;

std::vector<uint8_t> memorySetUp(Controller &, Module &m, const BinaryFrame &f) {
    if (f.data.size() != 4)
        return {};
    uint16_t address = static_cast<uint16_t>(f.data[0] | f.data[1] << 8);
    uint8_t space = f.data[2];
    if (space >= WRITE_SPACE_FIRST && space <= WRITE_SPACE_LAST)
        m.memory[memoryKey(static_cast<uint8_t>(space + WRITE_TO_READ_SPACE), address)] = f.data[3];
    else
        m.memoryRead = {space, address};
    return {};
}

// The bytes from the set-up address on; the address wraps at 16 bits.
std::vector<uint8_t> memoryRead(Controller &, Module &m, const BinaryFrame &f) {
    std::vector<uint8_t> reply;
    for (uint16_t i = 0; i < *f.count; ++i) {
        auto it =
            m.memory.find(memoryKey(m.memoryRead.space, static_cast<uint16_t>(m.memoryRead.address + i)));
        reply.push_back(it == m.memory.end() ? 0 : it->second);
    }
    return reply;
}

std::vector<uint8_t> dspExtWrite(Controller &, Module &m, const BinaryFrame &f) {
    if (f.data.size() == 2) {
        m.dsp[7] = f.data[0];
        m.dsp[8] = f.data[1];
    }
    return {};
}

} // namespace

uint32_t memoryKey(uint8_t space, uint16_t address) {
    return uint32_t(space) << 16 | address;
}

void addFilterWheelMemory(ModuleKind &kind) {
    kind.commands[LL_MEMORY] = {FrameShape::Write, memorySetUp};
    kind.commands[LL_MEMORY_READ] = {FrameShape::Read, memoryRead};
    kind.commands[FW_WRITE_DSP] = dspWrite();
    kind.commands[FW_WRITE_DSP_EXT] = {FrameShape::Write, dspExtWrite};
}

} // namespace sim
