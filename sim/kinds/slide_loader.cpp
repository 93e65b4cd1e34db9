// Slide-loader modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &slideLoaderKind() {
    static const ModuleKind kind = withCommonCommands({"loader", "DORVA", 4, {}});
    return kind;
}

} // namespace sim
