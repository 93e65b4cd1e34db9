// The USB transport through the controller's driver.
#include "QivCom.h"
#include "sys/sys.h"
#include "version/OpenFailure.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Fills `paths` with the device paths found for the controller's interface GUID and returns how
// many there are. Entries past that count keep their earlier contents.
int EnumUsbDevices(std::string (&paths)[MAX_USB_DEVICES]) {
    std::vector<std::string> found = usb::enumerate(usb::QIV_GUID);
    // The path table has room for 127 devices; any beyond are not listed.
    int count = static_cast<int>(std::min<size_t>(found.size(), MAX_USB_DEVICES));
    for (int i = 0; i < count; ++i)
        paths[i] = found[static_cast<size_t>(i)];
    return count;
}

int CQivCom::UpdateUsbDevices() {
    return EnumUsbDevices(m_UsbPaths);
}

int CQivCom::OpenUSB(const std::string &path) {
    // The link name is set before the open so that a failure reports this path.
    m_OpenLink = UsbLinkName(path);
    int error = m_Usb.open(path, false);
    if (error != 0) {
        m_OpenError = error;
        Box(sys::errorText(error), "Failed to open Device");
        return 0;
    }
    // An RxTimeOut of 0 lets serial and TCP/IP reads return at once; the USB
    // driver takes 0 as "wait for ever", which would hold the program on a
    // silent controller, so its shortest wait stands in.
    SetUsbTimeOut(std::max<uint32_t>(m_Settings.RxTimeOut, 1));
    // A version read that fails yields 0.0, which also logs the older-driver warning.
    float version = static_cast<float>(GetUsbDriverVersion(false));
    if (version < 3.0f)
        LogFormat(LogColour::Blue, "Warning: Older USB Driver version %.2f installed.\r\n", version);
    return 1;
}

void CQivCom::SetUsbTimeOut(uint32_t ms) {
    // The same variable serves as input and output buffer, and the ioctl's result is not checked.
    uint32_t value = ms;
    uint32_t returned = 0;
    m_Usb.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &value, sizeof value, &value, sizeof value, returned);
}

// Parses the driver's version text: the first digit starts the number, everything from the second
// dot on is cut, and the rest is read as a float. A closed driver, another link type, or text
// without a digit gives 0.0.
double CQivCom::GetUsbDriverVersion(bool log) {
    if (m_Settings.Type != 2) {
        if (log)
            LogText(LogColour::Blue, "USB driver must be present and open.\r\n");
        return 0.0;
    }
    if (!m_Usb.isOpen()) {
        if (log)
            LogText(LogColour::Blue, "USB driver must be present.\r\n");
        return 0.0;
    }
    uint32_t returned = 0;
    if (!m_Usb.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, m_Scratch, sizeof m_Scratch, returned)) {
        LogText(LogColour::Red, "Error: Failed to read driver verion information.");
        return 0.0;
    }
    // Clamps the terminator into the buffer, so a reply that fills the buffer loses its last byte.
    m_Scratch[std::min<uint32_t>(returned, sizeof m_Scratch - 1)] = '\0';
    if (log)
        LogText(LogColour::Blue, m_Scratch);
    char *digit = m_Scratch;
    while (*digit && !isdigit(static_cast<unsigned char>(*digit)))
        ++digit;
    if (!*digit)
        return 0.0;
    // Keep the major and minor numbers only: 3.10.2.0 reads as 3.10.
    if (char *dot = strchr(digit, '.'))
        if (char *second = strchr(dot + 1, '.'))
            *second = '\0';
    float version = 0.0f;
    sscanf(digit, "%f", &version);
    return version;
}

int CQivCom::WriteUSB(const void *data, uint32_t count) {
    if (!m_Usb.isOpen()) {
        Box("USB OUT Device closed.", "Failed to write to Device");
        return 0;
    }
    if (count == 0)
        return 0;
    uint32_t written = 0;
    // A failed write closes the link but still reports how many bytes the driver took.
    if (!m_Usb.write(data, count, written)) {
        FailLink(m_Usb.lastError(), "Closing Device! Failed to write Device");
        return static_cast<int>(written);
    }
    LogTransaction(LogColour::Navy, static_cast<const uint8_t *>(data), static_cast<int>(written));
    return static_cast<int>(written);
}

int CQivCom::ReadUSB(void *buffer, uint32_t count) {
    if (!m_Usb.isOpen()) {
        Box("USB Read.", "Failed to read to Device");
        return 0;
    }
    uint32_t got = 0;
    // With m_CloseOnReadError cleared, a failed read returns 0 and keeps the link.
    if (!m_Usb.read(buffer, count, got)) {
        if (m_CloseOnReadError)
            FailLink(m_Usb.lastError(), "Closing Device! Failed to read Device");
        return 0;
    }
    return static_cast<int>(got);
}

// Returns the driver's count of line feeds when `character` is '\n', otherwise its count of
// received bytes. A failed or short status reply closes the link whatever m_CloseOnReadError
// holds.
int CQivCom::GetLenUSB(uint8_t character) {
    if (!m_Usb.isOpen())
        return 0;
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    if (!m_Usb.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &status, sizeof status, returned) ||
        returned != sizeof status) {
        FailLink(m_Usb.lastError(), "Closing Device! Failed to read device length!");
        return 0;
    }
    return static_cast<int>(character == '\n' ? status.LfCount : status.RxCount);
}
