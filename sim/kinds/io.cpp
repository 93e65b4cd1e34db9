// Digital and analogue I/O modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &ioKind() {
    static const ModuleKind kind = withCommonCommands({"io", "TOLVI", 16, {}});
    return kind;
}

} // namespace sim
