// The configurator's USB port: one controller's device, the version query,
// the module scan and the 1-Wire record read and write with the modules'
// binary commands. Plain code: its boxes go through the installed function.
// Every call blocks until its reply came or its deadline passed.
//
// A failure that closes the device shows one box; the operation that met it
// ends there, and so does every later step that finds the device closed, so
// one failure never shows a cascade of boxes.
#pragma once

#include "OneWireRecord.h"
#include "UsbPortBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CUsbPort : public UsbPortBase {
public:
    static constexpr int MAX_MODULE_LINES = 32;
    // What ReadOneWire and WriteOneWire return.
    enum Result { DONE = 0, NO_MODULE = 1, FAILED = -1 };

    // The driver's read time-out; the result is not examined.
    void SetTimeout(uint32_t ms);
    // Writes the NUL-terminated text in the scratch buffer.
    bool WriteText();
    // Reads `count` bytes; returns how many came. A failure closes the
    // device with a box, except while a record is read (the caller says why).
    uint32_t Read(void *buffer, uint32_t count);
    // LfCount when `which` is 10, else RxCount; 0 when closed. A failed
    // status request closes the device with a box.
    int GetRxLength(int which);
    // Reads and drops what the driver holds.
    void Flush();
    // Waits until a whole line has come or `ms` passed: LfCount, or 0.
    // Consumes nothing.
    int Wait4LF(uint32_t ms);
    // True when closed or while module `a` answers busy.
    bool IsModuleBusy(int a);

    // Asks "VER\r": the interface version, 0 when it did not answer (the
    // stored version is then kept).
    double GetInterfaceVersion();
    double InterfaceVersion() const { return m_InterfaceVersion; }
    // "0 OFF" then one line per module present; returns the module lines'
    // count (without "0 OFF").
    int GetModuleIds(std::vector<std::string> &lines);

    // The record of 1-Wire device `d` (0..3) of module `a`. On a short read
    // the warning box shows and `destination` is left as it was.
    Result ReadOneWire(int a, int d, OneWireRecord &destination);
    Result WriteOneWire(int a, int d, const OneWireRecord &record);

private:
    bool SelectDevice(int a, int d, uint32_t settleMs);
    // Polls busy until module `a` is idle, `polls` times at most; false when
    // it is still busy (or the device closed meanwhile).
    bool WaitWhileBusy(int a, int polls);
    bool Identify(int a, uint8_t (&reply)[6]);

    char m_Scratch[512] = {};
    bool m_CloseOnReadError = true;
    double m_InterfaceVersion = 0.0;
};
