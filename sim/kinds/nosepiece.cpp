// Nosepiece modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &nosepieceKind() {
    static const ModuleKind kind =
        withRegisterCommands(withCommonCommands({"nosepiece", "TEWK ", 18, {}}), "c", "U");
    return kind;
}

} // namespace sim
