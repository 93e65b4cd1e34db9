/*
 * Each failure of the device operations shows a box with a caption naming the operation and, where
 * there is an error code, the system's text for it. Write checks the open state first and skips a
 * zero count; a failed device write goes through CloseOnFailure, which closes the device before
 * the box shows.
 */
#include "UsbPortBase.h"

#include "sys/sys.h"

bool UsbPortBase::Open(const std::string &path) {
    if (int error = m_Device.open(path, false); error != 0) {
        Box(sys::errorText(error), "Failed to open Device", BoxButtons::Ok, BoxIcon::Error);
        return false;
    }
    return true;
}

bool UsbPortBase::Close() {
    if (!m_Device.isOpen())
        return false;
    if (int error = m_Device.close(); error != 0) {
        Box(sys::errorText(error), "Failed to close Device", BoxButtons::Ok, BoxIcon::Error);
        return false;
    }
    return true;
}

bool UsbPortBase::Write(const void *bytes, uint32_t count) {
    if (!m_Device.isOpen()) {
        Box("USB OUT Device closed.", "Failed to write to Device", BoxButtons::Ok, BoxIcon::Error);
        return false;
    }
    if (count == 0)
        return true;
    uint32_t written = 0;
    if (!m_Device.write(bytes, count, written)) {
        // lastError() is read as the argument, before CloseOnFailure closes, so the box reports
        // the write's error and not the close's.
        CloseOnFailure(m_Device.lastError(), "Closing Device! Failed to write Device");
        return false;
    }
    return true;
}

void UsbPortBase::CloseOnFailure(int error, const std::string &caption) {
    m_Device.close();
    Box(sys::errorText(error), caption, BoxButtons::Ok, BoxIcon::Error);
}
