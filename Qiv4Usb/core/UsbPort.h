// The four-axis panel's link to one controller: its own read, receive
// length, flush and module scan over the controller's USB driver, the open,
// close, write and is-open that it shares with the 1-Wire configurator's
// port, and the motor commands of the binary module protocol. Every call is
// synchronous; with the port closed, queries return 0 (busy returns true)
// and setters send nothing.
#pragma once

#include "UsbPortBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CUsbPort : public UsbPortBase {
public:
    static constexpr int kMaxDevices = 127;
    static constexpr size_t kMaxPathLength = 260;
    static constexpr int kHighestModule = 20;

    // Reads `count` bytes into `buffer` (zeroed first, so a short read leaves
    // zeros, never old bytes). A failure stops the poll timer, closes the
    // port and says so; returns the bytes read.
    uint32_t Read(void *buffer, uint32_t count);
    // Bytes waiting in the driver; 0 when closed or when the request fails
    // (which says so and leaves the port open).
    int GetRxLength();
    // Reads what waits and drops it.
    void Flush();
    // The controllers' device paths (at most 127).
    static std::vector<std::string> EnumerateDevices();
    // "0 OFF" and a line per module found at 1..20 ("3 VRAK  V1.2"); the
    // count of module lines. Stops when a failure closed the port.
    int GetModuleIds(std::vector<std::string> &lines);

    // Motor commands; `a` is the module address.
    bool IsModuleBusy(int a);
    uint8_t GetLimitStatus(int a);
    int32_t GetPosition(int a);
    int32_t GetTarget(int a);
    void SetPosition(int a, int32_t position);
    int32_t GetSpeed(int a);
    int GetAccel(int a);
    // Sends only speeds the 16-bit raw value can express (85..5529600);
    // returns whether it sent.
    bool SetSpeed(int a, int64_t speed);
    // The low 8 bits of `value`.
    void SetAccel(int a, int64_t value);
    uint8_t GetMotorStatus(int a);
    // Writes the target (its low 24 bits) and, unless the confirm-target
    // flag finds it read back different, starts the move; true when the go
    // command went.
    bool ConfirmTargetPosition(int a, int32_t target);

    bool m_ConfirmTarget = false;
    // The panel's "stop the poll timer", run when a read fails or a target
    // does not read back.
    std::function<void()> m_StopPollTimer;

private:
    // Sends a read request and reads `count` reply bytes into `reply` (zeroed);
    // false when the port was or became closed.
    bool Query(int a, uint8_t command, uint8_t *reply, uint8_t count);
    void StopPollTimer();
};
