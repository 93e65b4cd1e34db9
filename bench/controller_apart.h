// Gives the simulated controller a processor of its own, apart from the
// client's, as a real controller has.
//
// When the two share one processor, the scheduler's choices decide a long
// run of exchanges: whether a wake-up takes the processor from the one
// running, and whether the kernel worker that passes a pseudo-terminal's
// bytes on lands there too. A client that has just done other work (built a
// dialog, painted it) fares differently from one that has not: the download
// dialog's words saw a preemption every second word or so where the raw
// client's saw none, and the ratio of the two downloads of one round ranged
// from a half to two and a half. On processors of their own neither waits
// for the other's processor, and an exchange costs what the client and the
// controller do.
#pragma once

#include "one_core.h"

#include <cstdio>
#include <sched.h>

namespace bench {

class ControllerApart {
public:
    // Binds the calling thread to a processor other than the one it runs on
    // now: threads it starts until Client() is called (the simulated
    // controller's) inherit that processor.
    ControllerApart() : client_(sched_getcpu()) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (client_ >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE && controller_ < 0; ++cpu)
                if (cpu != client_ && CPU_ISSET(cpu, &allowed))
                    controller_ = cpu;
        if (controller_ < 0 || !BindToProcessor(controller_)) {
            std::printf("the simulated controller shares the client's processors\n");
            controller_ = -1;
        }
    }
    // Binds the calling thread, and the threads it starts afterwards, to the
    // client's processor.
    void Client() {
        if (controller_ < 0)
            return;
        if (BindToProcessor(client_))
            std::printf("client on processor %d, simulated controller on processor %d\n", client_, controller_);
        else
            std::printf("the simulated controller shares the client's processor\n");
    }

private:
    int client_;
    int controller_ = -1;
};

} // namespace bench
