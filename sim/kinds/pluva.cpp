// Modules of type PLUVA. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &pluvaKind() {
    static const ModuleKind kind =
        withRegisterCommands(withCommonCommands({"pluva", "PLUVA", 14, {}}), "q", "Q");
    return kind;
}

} // namespace sim
