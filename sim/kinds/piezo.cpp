// Piezo output modules: the output, which the program sends as one byte in
// the place of the frame's count, with no data after it.
#include "sim/kinds.h"

namespace sim {

namespace {
constexpr uint8_t PIEZO_OUTPUT = '>';
} // namespace

const ModuleKind &piezoKind() {
    static const ModuleKind kind = [] {
        ModuleKind k = withRegisterCommands(withCommonCommands({"piezo", "ZUPEL", 11, {}}), "q", "Q");
        k.commands[PIEZO_OUTPUT] = {FrameShape::CountValue,
                                    [](Controller &, Module &m, const BinaryFrame &f) {
                                        m.outputs = *f.count;
                                        return std::vector<uint8_t>{};
                                    }};
        return k;
    }();
    return kind;
}

} // namespace sim
