// Digital and analogue I/O modules: their output byte; their input and
// analogue reads and the word write as registers.
#include "sim/kinds.h"

namespace sim {

namespace {
constexpr uint8_t IO_READ_OUTPUTS = 'd';
constexpr uint8_t IO_WRITE_OUTPUTS = 'D';
const std::string IO_REGISTER_READS = {'a', 'h', 'j', 'k', 'l', '\x8C', '\x8D', '\x8E', '\x8F'};
} // namespace

const ModuleKind &ioKind() {
    static const ModuleKind kind = [] {
        ModuleKind k =
            withRegisterCommands(withCommonCommands({"io", "TOLVI", 16, {}}), IO_REGISTER_READS, "ME");
        k.commands[IO_READ_OUTPUTS] = readerOf([](const Module &m) -> uint32_t { return m.outputs; });
        k.commands[IO_WRITE_OUTPUTS] = writerOf([](Module &m, uint32_t v) { m.outputs = v & 0xFF; });
        return k;
    }();
    return kind;
}

} // namespace sim
