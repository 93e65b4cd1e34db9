// Digital and analogue I/O modules: their output byte. Their other commands
// join this table as the programs that use them need them.
#include "sim/kinds.h"

namespace sim {

namespace {
constexpr uint8_t IO_READ_OUTPUTS = 'd';
constexpr uint8_t IO_WRITE_OUTPUTS = 'D';
} // namespace

const ModuleKind &ioKind() {
    static const ModuleKind kind = [] {
        ModuleKind k = withRegisterCommands(withCommonCommands({"io", "TOLVI", 16, {}}), "", "M");
        k.commands[IO_READ_OUTPUTS] = readerOf([](const Module &m) -> uint32_t { return m.outputs; });
        k.commands[IO_WRITE_OUTPUTS] = writerOf([](Module &m, uint32_t v) { m.outputs = v & 0xFF; });
        return k;
    }();
    return kind;
}

} // namespace sim
