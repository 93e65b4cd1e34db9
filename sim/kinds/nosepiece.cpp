// Nosepiece modules. Their own commands join this table as the
// programs that use them need them.
#include "sim/kinds.h"

namespace sim {

const ModuleKind &nosepieceKind() {
    static const ModuleKind kind = withCommonCommands({"nosepiece", "TEWK ", 18, {}});
    return kind;
}

} // namespace sim
