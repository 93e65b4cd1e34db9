// Keeps the processors out of their sleep states while a benchmark runs.
//
// On a virtual machine an idle processor halts and hands its time back to
// the host, and waking it again costs tens of microseconds. Over a
// pseudo-terminal every write is passed on by a kernel worker that may run
// on any processor, so whether an exchange pays such wake-ups depends on
// where the kernel put that worker, not on the client: the same 64 KiB
// download took from 0.4 to 2.7 s, for the library and the raw client
// alike, while the work of a word is about fifteen microseconds. Asking
// the kernel (its PM QoS interface) for no wake-up latency keeps idle
// processors polling for as long as the request stays open; it ends with
// the process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

class IdleStatesHeldOff {
public:
    IdleStatesHeldOff() : fd_(::open("/dev/cpu_dma_latency", O_WRONLY | O_CLOEXEC)) {
        const int32_t noLatency = 0;
        if (fd_ >= 0 && ::write(fd_, &noLatency, sizeof noLatency) != sizeof noLatency) {
            ::close(fd_);
            fd_ = -1;
        }
        std::printf(fd_ >= 0 ? "processors held out of their idle states\n"
                             : "processors may sleep (no access to /dev/cpu_dma_latency): figures include "
                               "their wake-ups\n");
    }
    ~IdleStatesHeldOff() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    IdleStatesHeldOff(const IdleStatesHeldOff &) = delete;
    IdleStatesHeldOff &operator=(const IdleStatesHeldOff &) = delete;

private:
    int fd_;
};

} // namespace bench
