// The 1-Wire chips behind the modules: a select or a record write keeps the
// module busy for the controller's configured time (oneWireBusyMs), as a
// real chip takes time to answer; and the records of the "onewire" profile.
#pragma once

#include <cstdint>

namespace sim {

class Controller;
struct Module;

// Whether the module is still busy with its last select or record write.
bool oneWireBusy(const Module &m);
// Starts the busy time of a select or record write on `m`.
void holdOneWireBusy(const Controller &c, Module &m);
// Filter-wheel records of the main and the aux wheel in the first two
// chips of `wheel` (a bench wheel of six positions each).
void storeBenchWheelRecords(Module &wheel);
// Interface 11.5 with a filter wheel at 2, motors at 10 and 25, each chip
// holding a record of its own device type (all five types appear) with a
// matching page CRC; 2 ms of busy time after a select or write.
void oneWireProfile(Controller &c);

} // namespace sim
