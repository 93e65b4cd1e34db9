// Keeps a benchmark and the simulated controllers it starts on one processor.
//
// A client that sleeps in poll() until its reply comes pays the processor's
// wake-up from idle, and on a machine with free cores that cost decides a
// round trip: a client that does a little more work before it sleeps finds
// the reply already there and looks faster. On one processor nothing goes
// idle while a request is answered, so an exchange costs what its client and
// its controller really do, the same way for the library and for the raw
// client it is compared with. Threads started afterwards (the simulators'
// own) inherit the mask.
#pragma once

#include <cstdio>
#include <sched.h>

namespace bench {

// Binds the calling thread, and so every thread it starts later, to `cpu`;
// false when that failed.
inline bool BindToProcessor(int cpu) {
    if (cpu < 0)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// Binds the calling thread, and so every thread it starts later, to the
// processor it runs on now. Returns that processor, or -1 when the binding
// failed (the figures are then taken unbound, and say so).
inline int PinToOneCore() {
    int cpu = sched_getcpu();
    if (!BindToProcessor(cpu)) {
        std::printf("not bound to one processor: figures include wake-up latencies\n");
        return -1;
    }
    std::printf("bound to processor %d with the simulated controllers\n", cpu);
    return cpu;
}

} // namespace bench
