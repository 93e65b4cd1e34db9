// Nosepiece modules: go to a position (its number as one data byte) and
// home (a frame without count), kept as the module's position.
#include "sim/kinds.h"

namespace sim {

namespace {
constexpr uint8_t NOSE_GO = 39;
constexpr uint8_t NOSE_HOME = 38;
} // namespace

const ModuleKind &nosepieceKind() {
    static const ModuleKind kind = [] {
        ModuleKind k = withRegisterCommands(withCommonCommands({"nosepiece", "TEWK ", 18, {}}), "c", "U");
        k.commands[NOSE_GO] =
            writerOf([](Module &m, uint32_t v) { m.position = static_cast<int32_t>(v & 0xFF); });
        k.commands[NOSE_HOME] = {FrameShape::Bare, [](Controller &, Module &m, const BinaryFrame &) {
                                     m.position = 0;
                                     return std::vector<uint8_t>{};
                                 }};
        return k;
    }();
    return kind;
}

} // namespace sim
