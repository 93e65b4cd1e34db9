// Modules of type NUBRE. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &nubreKind() {
    static const ModuleKind kind =
        withRegisterCommands(withCommonCommands({"nubre", "NUBRE", 19, {}}), "q", "Q");
    return kind;
}

} // namespace sim
