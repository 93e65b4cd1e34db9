// Piezo output modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &piezoKind() {
    static const ModuleKind kind =
        withRegisterCommands(withCommonCommands({"piezo", "ZUPEL", 11, {}}), "q", "Q");
    return kind;
}

} // namespace sim
