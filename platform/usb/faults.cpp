/*
 * Holds the process's test faults behind one mutex: the test functions set or clear them, and
 * Device consumes them through controlError and closeError. A control fault lets `after` calls
 * pass, then fails every later call; a close fault fires once.
 */
#include "usb/faults.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace usb {
namespace {

struct ControlFault {
    uint32_t code;
    int error;
    unsigned after;
};

struct Faults {
    std::mutex lock;
    std::vector<ControlFault> controls;
    int close = 0;
};

Faults &faultsOf() {
    static Faults faults;
    return faults;
}

} // namespace

void test::failControl(uint32_t code, int error, unsigned after) {
    Faults &f = faultsOf();
    std::lock_guard guard(f.lock);
    // Dropping any earlier fault for this code keeps one entry per code, so the newest setting
    // wins.
    std::erase_if(f.controls, [code](const ControlFault &c) { return c.code == code; });
    f.controls.push_back({code, error, after});
}

void test::failClose(int error) {
    Faults &f = faultsOf();
    std::lock_guard guard(f.lock);
    f.close = error;
}

void test::clearFaults() {
    Faults &f = faultsOf();
    std::lock_guard guard(f.lock);
    f.controls.clear();
    f.close = 0;
}

int faults::controlError(uint32_t code) {
    Faults &f = faultsOf();
    std::lock_guard guard(f.lock);
    auto it = std::find_if(f.controls.begin(), f.controls.end(),
                           [code](const ControlFault &c) { return c.code == code; });
    if (it == f.controls.end())
        return 0;
    // With after 2, calls one and two return 0 and call three onward fails.
    if (it->after > 0) {
        --it->after;
        return 0;
    }
    return it->error;
}

int faults::closeError() {
    Faults &f = faultsOf();
    std::lock_guard guard(f.lock);
    int error = f.close;
    // Reset so only the next close fails.
    f.close = 0;
    return error;
}

} // namespace usb
