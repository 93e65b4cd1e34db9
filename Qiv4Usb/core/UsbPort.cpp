// Reading, the receive length, flushing and the module scan of the
// four-axis panel's port.
#include "UsbPort.h"

#include "QIVCOM/core/LowLevelCommand.h"
#include "sys/sys.h"
#include "usb/device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

void CUsbPort::StopPollTimer() {
    if (m_StopPollTimer)
        m_StopPollTimer();
}

// Callers such as Query, IsModuleBusy and the scan check IsOpen after each Read, because a failure
// here closes the port instead of returning an error.
uint32_t CUsbPort::Read(void *buffer, uint32_t count) {
    std::memset(buffer, 0, count);
    if (!IsOpen()) {
        Box("USB In Device closed.", "Failed to read to Device", BoxButtons::Ok, BoxIcon::Error);
        return 0;
    }
    uint32_t got = 0;
    if (!m_Device.read(buffer, count, got)) {
        // The driver's error text is taken before close(). The poll timer stops and the port
        // closes before the box shows, so IsOpen is already false when Read returns.
        std::string reason = sys::errorText(m_Device.lastError());
        StopPollTimer();
        m_Device.close();
        char text[600];
        std::snprintf(
            text, sizeof text,
            "%s\r\nTimed out while waiting for %u Bytes.\r\nDevice closed. Restart program to continue.",
            reason.c_str(), count);
        Box(text, "Error: Failed to read Device", BoxButtons::Ok, BoxIcon::Error);
    }
    // On failure this is the partial count, and the rest of the buffer stays zeroed.
    return got;
}

int CUsbPort::GetRxLength() {
    if (!IsOpen())
        return 0;
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    bool ok = m_Device.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &status, sizeof status, returned);
    // A call that succeeds but fills less than the whole status struct also counts as failure,
    // reported with EIO's text. Unlike Read, this leaves the port open.
    if (!ok || returned < sizeof status) {
        Box(sys::errorText(ok ? EIO : m_Device.lastError()), "Closing Device! Failed to read device length!",
            BoxButtons::Ok, BoxIcon::Error);
        return 0;
    }
    // The count is capped at the driver's receive capacity, so Flush never allocates or reads more
    // than the driver can hold, whatever RxCount says.
    return static_cast<int>(std::min<uint32_t>(status.RxCount, usb::Device::receiveCapacity));
}

void CUsbPort::Flush() {
    // Zero or a failed length request returns before any read; a Read that fails during the flush
    // closes the port.
    int waiting = GetRxLength();
    if (waiting <= 0)
        return;
    std::vector<uint8_t> dropped(static_cast<size_t>(waiting));
    Read(dropped.data(), static_cast<uint32_t>(waiting));
}

std::vector<std::string> CUsbPort::EnumerateDevices() {
    std::vector<std::string> paths;
    for (std::string &path : usb::enumerate(usb::QIV_GUID)) {
        // The cap counts only kept paths: paths longer than 260 are skipped and do not use up one
        // of the 127 slots.
        if (paths.size() == kMaxDevices)
            break;
        // A path the driver's table cannot hold could not be opened by it.
        if (path.size() <= kMaxPathLength)
            paths.push_back(std::move(path));
    }
    return paths;
}

int CUsbPort::GetModuleIds(std::vector<std::string> &lines) {
    lines.clear();
    if (!IsOpen())
        return 0;
    // "0 OFF" heads the list whenever the port is open, even if no module answers; a closed port
    // leaves the list empty.
    lines.push_back("0 OFF");
    // Each call sends one identify request and reads one reply. It returns false once a write or
    // read failure has closed the port, and the reply is then zeroed.
    const auto identify = [this](int a, uint8_t(&reply)[LL_IDENTIFY_LENGTH]) {
        const uint8_t request[] = {static_cast<uint8_t>(a), LL_IDENTIFY, LL_IDENTIFY_LENGTH, LL_END};
        Write(request, sizeof request);
        if (IsOpen())
            Read(reply, sizeof reply);
        else
            std::memset(reply, 0, sizeof reply);
        return IsOpen();
    };
    int count = 0;
    // A break keeps the lines gathered so far and returns their count.
    for (int a = 1; a <= kHighestModule; ++a) {
        uint8_t reply[LL_IDENTIFY_LENGTH];
        if (!identify(a, reply))
            break;
        // A version reply may come first when the module last answered its
        // identity: ask once more for the type text.
        if (reply[0] == ID_REPLY_VERSION && !identify(a, reply))
            break;
        // The name ends at the first NUL or at MODULE_NAME_LENGTH bytes, whichever comes first, so
        // an unterminated reply cannot overrun.
        std::string name(reinterpret_cast<const char *>(reply),
                         strnlen(reinterpret_cast<const char *>(reply), MODULE_NAME_LENGTH));
        uint8_t version[LL_IDENTIFY_LENGTH];
        // The third request reads the version reply that follows the type text.
        if (!identify(a, version))
            break;
        char tail[32];
        // The version byte is signed tenths: 12 gives 1.2 and so "V1.2"; 0xFB reads as -5 and
        // gives "V-0.5".
        std::snprintf(tail, sizeof tail, "V%G", static_cast<int8_t>(version[ID_REPLY_VERSION_BYTE]) * 0.1);
        // An absent module still costs its identify requests but adds no line and is not counted.
        if (reply[0] != ID_REPLY_ABSENT) {
            lines.push_back(std::to_string(a) + " " + name + " " + tail);
            ++count;
        }
    }
    return count;
}
