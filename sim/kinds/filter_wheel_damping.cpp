// A filter wheel's damping values: four bytes per axis, saved through the
// index frame under 60, 62, 64, 66 (axes 0..3) and asked for under 61, 63,
// 65 (axes 0..2), whose index reply then answers the values last saved.
#include "sim/controller.h"
#include "sim/kinds.h"

namespace sim {

namespace {

constexpr uint8_t LL_INDEX = 5;
constexpr uint8_t IDX_DAMPING_READ[] = {61, 63, 65};

} // namespace

void addFilterWheelDamping(ModuleKind &kind) {
    const BinaryCommand inner = kind.commands.at(LL_INDEX);
    kind.commands[LL_INDEX] = {inner.shape, [inner](Controller &c, Module &m, const BinaryFrame &f) {
                                   auto reply = inner.handler(c, m, f);
                                   if (!f.data.empty())
                                       for (uint8_t read : IDX_DAMPING_READ)
                                           if (f.data[0] == read) {
                                               // The save index of an axis is one below its read index.
                                               uint16_t save = static_cast<uint16_t>(read - 1);
                                               c.setIndex(m.address, read,
                                                          c.getIndex(m.address, save).value_or(0));
                                           }
                                   return reply;
                               }};
}

} // namespace sim
