// Filter-wheel and shutter modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &filterWheelKind() {
    static const ModuleKind kind = withCommonCommands({"filter", "GORPA", 9, {}});
    return kind;
}

} // namespace sim
