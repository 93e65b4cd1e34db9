// Feeds arbitrary bytes to a connection of the simulated controller, split
// at a point the input chooses, as a client could send them in two writes.
#include "sim/profile.h"
#include "sim/session.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sim::Shared shared;
    sim::applyProfile(shared.controller, "demo");
    shared.transcriptLimit = 64;
    sim::Login login{"admin", "wox"};
    bool withLogin = size > 0 && (data[0] & 1);
    sim::Session session(shared, 1, sim::TransportKind::Tcp, withLogin ? &login : nullptr);
    size_t split = size > 1 ? data[1] % size : 0;
    session.receive(data, split);
    session.receive(data + split, size - split);
    session.sendReports(shared.controller.takeReports());
    session.takeOutput();
    return 0;
}
