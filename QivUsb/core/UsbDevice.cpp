#include "UsbDevice.h"

#include "sys/sys.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Switches the controller's port to ASCII command lines.
constexpr char ESC_ASCII_MODE[] = "\xFF\x41";

} // namespace

std::vector<std::string> CUsbDevice::Enumerate() const {
    std::vector<std::string> paths = usb::enumerate(usb::QIV_GUID);
    if (paths.size() > kMaxDevices)
        paths.resize(kMaxDevices);
    for (std::string &path : paths)
        if (path.size() > kMaxPathChars)
            path.resize(kMaxPathChars);
    return paths;
}

void CUsbDevice::Open(const std::string &path) {
    // Shared, so that another program may hold the same controller.
    if (int error = m_Device.open(path, true); error != 0) {
        Print(sys::errorText(error) + "USB OUT Device closed!\r");
        Focus();
        return;
    }
    if (m_ReadVersion) {
        char version[kVersionBufferSize];
        uint32_t returned = 0;
        // A version text that cannot be read is reported once; the device
        // itself may work, so the open carries on.
        if (m_Device.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, version, sizeof version,
                           returned)) {
            std::string text(version, std::min(returned, kVersionBufferSize - 1));
            Print(text.substr(0, text.find('\0')));
        } else {
            Print("ERROR: Reading Driver Version.\n");
        }
        m_ReadVersion = false;
    }
    Print("Device opened.\n");
    // Whatever the controller answers shows as received data.
    Write(ESC_ASCII_MODE);
    if (m_Host)
        m_Host->ShowDeviceOpen(true);
    if (m_Host && !m_Host->StartRxTimer(m_PollPeriod))
        Print("Unable to start read length timer!\n");
    Focus();
}

bool CUsbDevice::Close() {
    if (m_Host)
        m_Host->StopRxTimer();
    int error = m_Device.isOpen() ? m_Device.close() : EBADF;
    // The device is closed either way, and the menu says so, so that Open is
    // offered again and no second close can fail on it.
    if (m_Host)
        m_Host->ShowDeviceOpen(false);
    if (error == 0)
        Print("Device closed.\n");
    else
        Print(sys::errorText(error) + "Failed to close Device!\r");
    Focus();
    return error == 0;
}

void CUsbDevice::Write(const std::string &text) {
    if (!IsOpen()) {
        Print("Failed to write to Device - USB OUT Device closed!\r");
        Focus();
        return;
    }
    uint32_t written = 0;
    if (!m_Device.write(text.data(), static_cast<uint32_t>(text.size()), written)) {
        PrintError("Failed to write Device!\r");
        Focus();
    }
}

uint32_t CUsbDevice::Read(uint8_t *buffer, uint32_t count) {
    if (!IsOpen()) {
        if (m_Host)
            m_Host->StopRxTimer();
        Print("Failed to read to Device - USB Device closed!\r");
        return 0;
    }
    uint32_t got = 0;
    if (!m_Device.read(buffer, count, got)) {
        // Reported once: the device closes, so the next tick does not fail again.
        PrintError("Failed to read Device!\r");
        Close();
    }
    return got;
}

uint32_t CUsbDevice::GetRxLength() {
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    bool ok = m_Device.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &status, sizeof status, returned);
    if (ok && returned >= sizeof status)
        return status.RxCount;
    if (m_Host)
        m_Host->StopRxTimer();
    Print(sys::errorText(ok ? EIO : m_Device.lastError()) + "Failed to read device length!\r" +
          "Error reading receive length!\n");
    Close();
    return 0;
}

void CUsbDevice::Print(const std::string &text) {
    if (m_Host)
        m_Host->PrintMessage(text);
}

void CUsbDevice::Focus() {
    if (m_Host)
        m_Host->FocusTerminal();
}

void CUsbDevice::PrintError(const std::string &what) {
    Print(sys::errorText(m_Device.lastError()) + what);
}
