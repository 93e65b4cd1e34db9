// Filter-wheel and shutter modules: their status byte. Their other commands
// join this table as the programs that use them need them.
#include "sim/kinds.h"

namespace sim {

namespace {
constexpr uint8_t FW_READ_STATUS = 's';
} // namespace

const ModuleKind &filterWheelKind() {
    static const ModuleKind kind = [] {
        ModuleKind k = withRegisterCommands(withCommonCommands({"filter", "GORPA", 9, {}}), "", "E");
        k.commands[FW_READ_STATUS] = readerOf([](const Module &m) -> uint32_t { return m.moduleStatus; });
        return k;
    }();
    return kind;
}

} // namespace sim
