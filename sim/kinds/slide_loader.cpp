// Slide-loader modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &slideLoaderKind() {
    static const ModuleKind kind =
        withRegisterCommands(withCommonCommands({"loader", "DORVA", 4, {}}), "q", "Q");
    return kind;
}

} // namespace sim
