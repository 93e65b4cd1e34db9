// Modules of type GRIV. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &grivKind() {
    static const ModuleKind kind =
        withRegisterCommands(withCommonCommands({"griv", "GRIV ", 12, {}}), "q", "Q");
    return kind;
}

} // namespace sim
