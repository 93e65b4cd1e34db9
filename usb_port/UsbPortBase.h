// What the USB ports of the 1-Wire configurator and the four-axis panel
// share: the exclusive open of one controller's device, its close, the write
// that closes the device when it fails, and the boxes that report failures
// (through a function the program installs; plain code shows no windows).
// Each program's CUsbPort derives from this and adds its own reads and
// module commands.
#pragma once

#include "sys/message_box.h"
#include "usb/device.h"

#include <cstdint>
#include <string>

class UsbPortBase {
public:
    UsbPortBase() = default;
    UsbPortBase(const UsbPortBase &) = delete;
    UsbPortBase &operator=(const UsbPortBase &) = delete;

    void SetMessageBox(MessageBoxFn box) { m_Box.install(std::move(box)); }

    // Opens `path` for reading and writing, not shared. On failure the port
    // stays closed and a box shows the system's error text.
    bool Open(const std::string &path);
    // False when nothing was open. A close that fails shows the system's
    // error text; the port is closed all the same and the result is false.
    bool Close();
    bool IsOpen() const { return m_Device.isOpen(); }
    // Writes `count` bytes (none when 0). True when all were written; a
    // failed write closes the device first, then shows why.
    bool Write(const void *bytes, uint32_t count);

protected:
    BoxAnswer Box(const std::string &text, const std::string &caption, BoxButtons buttons = BoxButtons::Ok,
                  BoxIcon icon = BoxIcon::None) const {
        return m_Box.ask(text, caption, buttons, icon);
    }
    // Closes the device, then shows the system's text for `error` under
    // `caption` with the error icon.
    void CloseOnFailure(int error, const std::string &caption);

    usb::Device m_Device;

private:
    BoxHook m_Box;
};
