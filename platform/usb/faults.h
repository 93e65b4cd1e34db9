// Faults of the controller's driver that a socket node cannot produce by
// itself, for tests: a control code that fails, a close that fails. They hold
// for every Device of this process until cleared (FaultScope clears them when
// a test ends). A version text that cannot be read needs no hook: make the
// node's NODE.version file unreadable (a folder of that name will do).
#pragma once

#include <cstdint>

namespace usb::test {

// Calls of control `code` fail with `error` once `after` calls of it have
// passed (0: from the next call on); they keep failing until cleared.
void failControl(uint32_t code, int error, unsigned after = 0);
// The next close of an open Device fails with `error` (once); the device is
// closed all the same, as the driver's handle is gone either way.
void failClose(int error);
void clearFaults();

struct FaultScope {
    FaultScope() { clearFaults(); }
    ~FaultScope() { clearFaults(); }
    FaultScope(const FaultScope &) = delete;
    FaultScope &operator=(const FaultScope &) = delete;
};

} // namespace usb::test

namespace usb::faults {
// What Device asks: the error the next call of `code` (or the next close)
// must fail with, 0 for none.
int controlError(uint32_t code);
int closeError();
} // namespace usb::faults
