// The USB terminal's access to one controller through the driver: listing
// the device paths, a shared open, the driver's version text once per run,
// writes, and reads driven by the main frame's receive timer. Every report
// goes to the terminal as a red line; nothing here opens a box.
#pragma once

#include "usb/device.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the device reports to and drives on the program's window.
class UsbDeviceHost {
public:
    virtual ~UsbDeviceHost() = default;
    // A status or error line, shown in red.
    virtual void PrintMessage(const std::string &text) = 0;
    virtual void FocusTerminal() = 0;
    // Greys "&Open" and enables "&Close" for an open device, and the reverse.
    virtual void ShowDeviceOpen(bool open) = 0;
    // The receive timer; false when it could not be started.
    virtual bool StartRxTimer(uint32_t periodMs) = 0;
    virtual void StopRxTimer() = 0;
};

class CUsbDevice {
public:
    static constexpr int kMaxDevices = 10;
    static constexpr size_t kMaxPathChars = 260;
    // The driver's version text is read into this many bytes, the last one
    // kept for the end of the text.
    static constexpr uint32_t kVersionBufferSize = 512;

    explicit CUsbDevice(UsbDeviceHost *host = nullptr) : m_Host(host) {}

    bool IsOpen() const { return m_Device.isOpen(); }
    // The paths of the controllers present, in enumeration order: at most
    // kMaxDevices, each cut to kMaxPathChars characters.
    std::vector<std::string> Enumerate() const;
    void Open(const std::string &path);
    bool Close();
    // Writes `text` as it is (the terminal's lines and the two escape bytes).
    void Write(const std::string &text);
    // Reads up to `count` bytes into `buffer`; returns the count read.
    uint32_t Read(uint8_t *buffer, uint32_t count);
    // The bytes the driver holds; 0 also after a failure, which closes the device.
    uint32_t GetRxLength();

    // The receive timer's period in ms.
    uint32_t m_PollPeriod = 10;

private:
    void Print(const std::string &text);
    void Focus();
    // The system's text for the last driver error and `what`, in red.
    void PrintError(const std::string &what);

    UsbDeviceHost *m_Host;
    usb::Device m_Device;
    bool m_ReadVersion = true;
};
