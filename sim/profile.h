// Named set-ups of the controller that the program and tests start from.
#pragma once

#include <string>
#include <vector>

namespace sim {

class Controller;

// Fills `c` with the named profile; false when there is no such profile.
//  demo    framed interface 11.5, motors at 1..3, then two modules of every other kind
//          (4..27, in the order of allKinds()), macros HOME and SCAN
//  framed  framed interface 11.5, motors at 1 and 2
//  v10     framed interface 10.0, a motor at 1
//  v8.4    ASCII interface 8.4 (macro buffers can be resized), motors at 1 and 2
//  v8.0    ASCII interface 8.0, motors at 1 and 2
//  v7.9    ASCII interface 7.9, a motor at 1
//  old     ASCII interface 7.5 (older than the IDE supports), a motor at 1
//  boot    framed interface 11.5 running its boot code, no modules
//  empty   framed interface 11.5, no modules
//  onewire interface 11.5, a filter wheel at 2 and motors at 10 and 25 whose 1-Wire chips hold
//          records of every device type; selects and record writes keep a module busy 2 ms
//  bench   interface 11.5, a filter wheel at 17 (firmware 3.0, six positions per wheel) and a
//          motor at 1
//  workcell
//          framed interface 11.5 with the standard firmware, motors at 1..10 (a VRAKU at 10),
//          piezo at 11, modules of the other kinds on every address above; unknown
//          command bytes are registers of their module
//  workcell-multi
//          the same with the multi-task firmware ("MULTI" in its version line, task ids)
bool applyProfile(Controller &c, const std::string &name);
std::vector<std::string> profileNames();

} // namespace sim
