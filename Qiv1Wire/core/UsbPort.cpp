/*
 * Drives one controller over USB. It sends the text query "VER\r" and binary frames made of a
 * module address, a command, optional bytes and LL_END. Read closes the device when it fails, and
 * each later step checks IsOpen, so the operation ends at the first close. The module scan uses
 * the version stored by the last successful GetInterfaceVersion. Until that call it is 0, so only
 * addresses 1 to 20 are asked. Reading or writing a record first selects the 1-Wire device with an
 * index frame, then sends the read or write frame.
 */
#include "UsbPort.h"

#include "QIVCOM/core/LowLevelCommand.h"
#include "sys/sys.h"
#include "version/VersionLine.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int IDENTIFY_REQUESTS = 6;
// Interfaces from 11.3 on have 31 module addresses, older ones 20.
constexpr double FULL_BUS_VERSION = 11.3;
constexpr uint32_t VERSION_WAIT_MS = 300;
constexpr uint32_t READ_SELECT_WAIT_MS = 300;
constexpr uint32_t WRITE_SELECT_WAIT_MS = 500;
// Polls are counted, not timed: each poll is one busy frame and a one-byte read.
constexpr int SELECT_BUSY_POLLS = 4999;
constexpr int WRITE_BUSY_POLLS = 999;

} // namespace

void CUsbPort::SetTimeout(uint32_t ms) {
    uint32_t returned = 0;
    // The same variable serves as the ioctl's input and output buffer.
    m_Device.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &ms, sizeof ms, &ms, sizeof ms, returned);
}

bool CUsbPort::WriteText() {
    return Write(m_Scratch, static_cast<uint32_t>(std::strlen(m_Scratch)));
}

uint32_t CUsbPort::Read(void *buffer, uint32_t count) {
    if (!IsOpen()) {
        Box("USB In Device closed.", "Failed to read to Device", BoxButtons::Ok, BoxIcon::Error);
        return 0;
    }
    uint32_t got = 0;
    // The device is closed only while m_CloseOnReadError is set. ReadOneWire clears it, so a short
    // record read gives its own warning instead of closing.
    if (!m_Device.read(buffer, count, got) && m_CloseOnReadError)
        CloseOnFailure(m_Device.lastError(), "Closing Device! Failed to read Device");
    return got;
}

int CUsbPort::GetRxLength(int which) {
    if (!IsOpen())
        return 0;
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    if (!m_Device.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &status, sizeof status, returned) ||
        returned < sizeof status) {
        // A reply shorter than the status struct that comes with no system error is reported as
        // EIO, so the close always carries a nonzero error code.
        CloseOnFailure(returned < sizeof status && m_Device.lastError() == 0 ? EIO : m_Device.lastError(),
                       "Closing Device! Failed to read device length!");
        return 0;
    }
    // A value of '\n' (10) selects the count of completed lines. Any other value, such as Flush's
    // 0, selects the count of pending bytes.
    return static_cast<int>(which == '\n' ? status.LfCount : status.RxCount);
}

void CUsbPort::Flush() {
    int waiting = GetRxLength(0);
    if (waiting > 0) {
        std::vector<uint8_t> dropped(static_cast<size_t>(waiting));
        Read(dropped.data(), static_cast<uint32_t>(waiting));
    }
}

int CUsbPort::Wait4LF(uint32_t ms) {
    sys::Deadline deadline(ms);
    for (;;) {
        int lf = GetRxLength('\n');
        // Returns as soon as one line is complete, or 0 on close or time-out. Between checks it
        // waits on the device's poll descriptor for at most the time left instead of spinning.
        if (lf || !IsOpen() || deadline.expired())
            return lf;
        sys::waitReadable(m_Device.pollFd(), deadline.remaining());
    }
}

bool CUsbPort::IsModuleBusy(int a) {
    if (!IsOpen())
        return true;
    const uint8_t frame[] = {static_cast<uint8_t>(a), LL_BUSY, LL_END};
    uint8_t reply = 0;
    // A failed write or a missing reply byte counts as busy, so WaitWhileBusy goes on polling up
    // to its limit.
    if (!Write(frame, sizeof frame) || Read(&reply, 1) != 1)
        return true;
    return reply == LL_BUSY_REPLY;
}

double CUsbPort::GetInterfaceVersion() {
    if (!IsOpen())
        return 0.0;
    // Old bytes are dropped first, so the line counted next belongs to this reply.
    Flush();
    std::strcpy(m_Scratch, "VER\r");
    if (!WriteText())
        return 0.0;
    int n = Wait4LF(VERSION_WAIT_MS);
    if (n == 0) {
        // No box appears when the device closed, because the close already showed one.
        if (IsOpen())
            Box("Timeout!", "GetInterfaceVersion()");
        return 0.0;
    }
    // The line is read to its end; what does not fit the buffer is dropped.
    uint32_t kept = std::min<uint32_t>(static_cast<uint32_t>(n), sizeof m_Scratch - 1);
    uint32_t got = Read(m_Scratch, kept);
    m_Scratch[got] = '\0';
    // The rest is read only when the first read got everything it asked for and the line was
    // longer than the buffer.
    if (got == kept && kept < static_cast<uint32_t>(n)) {
        std::vector<char> rest(static_cast<size_t>(n) - kept);
        Read(rest.data(), static_cast<uint32_t>(rest.size()));
    }
    if (!IsOpen())
        return 0.0;
    double version = ParseVersionLine(std::string_view(m_Scratch, got)).version;
    // The reply's second line is dropped.
    if (int second = Wait4LF(VERSION_WAIT_MS)) {
        std::vector<char> dropped(static_cast<size_t>(second));
        Read(dropped.data(), static_cast<uint32_t>(second));
    }
    if (!IsOpen())
        return 0.0;
    // The version is stored only after every step succeeded, so a failed query keeps the previous
    // value.
    m_InterfaceVersion = version;
    return version;
}

bool CUsbPort::Identify(int a, uint8_t (&reply)[6]) {
    const uint8_t frame[] = {static_cast<uint8_t>(a), LL_IDENTIFY, LL_IDENTIFY_LENGTH, LL_END};
    // True only when the write succeeds and all six reply bytes arrive.
    return Write(frame, sizeof frame) && Read(reply, sizeof reply) == sizeof reply;
}

int CUsbPort::GetModuleIds(std::vector<std::string> &lines) {
    if (!IsOpen())
        return 0;
    lines.assign(1, "0 OFF");
    // Example: version 11.2 scans addresses 1 to 20, while 11.3 or later scans 1 to 31.
    const int highest = m_InterfaceVersion >= FULL_BUS_VERSION ? 31 : 20;
    int count = 0;
    // "0 OFF" takes one of the MAX_MODULE_LINES places, so at most 31 module lines are added.
    for (int a = 1; a <= highest && lines.size() < MAX_MODULE_LINES; ++a) {
        uint8_t id[6];
        bool answered = Identify(a, id);
        // A version reply or "not ready" instead of the type text: ask again.
        for (int request = 1; answered && request < IDENTIFY_REQUESTS &&
                              (id[0] == ID_REPLY_VERSION || id[0] == ID_REPLY_NOT_READY);
             ++request)
            answered = Identify(a, id);
        if (!answered)
            break;
        if (id[0] == ID_REPLY_ABSENT)
            continue;
        uint8_t version[6];
        // A second identify request to the same address gives the bytes that are passed to
        // ModuleIdLine as the version.
        if (!Identify(a, version))
            break;
        lines.push_back(ModuleIdLine(a, id, version));
        ++count;
    }
    return count;
}

bool CUsbPort::WaitWhileBusy(int a, int polls) {
    for (int i = 0; i < polls && IsOpen(); ++i)
        if (!IsModuleBusy(a))
            return true;
    return false;
}

bool CUsbPort::SelectDevice(int a, int d, uint32_t settleMs) {
    // The index is sent 1-based and little-endian: d = 2 goes out as 03 00 00 00.
    const uint32_t device = static_cast<uint32_t>(d + 1);
    const uint8_t frame[] = {static_cast<uint8_t>(a),
                             LL_INDEX,
                             5,
                             ONEWIRE_SELECT,
                             static_cast<uint8_t>(device),
                             static_cast<uint8_t>(device >> 8),
                             static_cast<uint8_t>(device >> 16),
                             static_cast<uint8_t>(device >> 24),
                             LL_END};
    if (!Write(frame, sizeof frame))
        return false;
    // The module sends nothing for the select; the wait only lets it settle.
    Wait4LF(settleMs);
    // A module that stays busy still gets the command that follows.
    WaitWhileBusy(a, SELECT_BUSY_POLLS);
    // Succeeds unless the device closed during the write, the wait or the busy polls.
    return IsOpen();
}

CUsbPort::Result CUsbPort::ReadOneWire(int a, int d, OneWireRecord &destination) {
    if (a == 0) {
        Box("You must first select a Module", "Error");
        return NO_MODULE;
    }
    if (!IsOpen() || !SelectDevice(a, d, READ_SELECT_WAIT_MS))
        return FAILED;
    // The secondary device has a read command of its own; the others are
    // read through the select.
    const uint8_t frame[] = {static_cast<uint8_t>(a),
                             d == 1 ? LL_1WIRE_READ_SECONDARY : LL_1WIRE_READ_PRIMARY,
                             static_cast<uint8_t>(ONEWIRE_RECORD_SIZE), LL_END};
    if (!Write(frame, sizeof frame))
        return FAILED;
    OneWireRecord scratch;
    // The flag is cleared only around this read and is set again right after it, whatever the read
    // returned.
    m_CloseOnReadError = false;
    uint32_t got = Read(scratch.bytes.data(), ONEWIRE_RECORD_SIZE);
    m_CloseOnReadError = true;
    if (got < ONEWIRE_RECORD_SIZE) {
        Box("Read OneWire command not supported or failed!", "Warning: Command Failed");
        return FAILED;
    }
    // destination is overwritten only after a full record arrived.
    destination = scratch;
    return DONE;
}

CUsbPort::Result CUsbPort::WriteOneWire(int a, int d, const OneWireRecord &record) {
    if (a == 0) {
        Box("You must first select a Module", "Error");
        return NO_MODULE;
    }
    if (!IsOpen() || !SelectDevice(a, d, WRITE_SELECT_WAIT_MS))
        return FAILED;
    std::vector<uint8_t> frame = {static_cast<uint8_t>(a),
                                  d == 1 ? LL_1WIRE_WRITE_SECONDARY : LL_1WIRE_WRITE_PRIMARY,
                                  static_cast<uint8_t>(ONEWIRE_RECORD_SIZE)};
    frame.insert(frame.end(), record.bytes.begin(), record.bytes.end());
    frame.push_back(LL_END);
    if (!Write(frame.data(), static_cast<uint32_t>(frame.size())))
        return FAILED;
    // When the module is still busy after the polls, only a warning shows and DONE is still
    // returned. A closed device returns FAILED with no second box.
    if (!WaitWhileBusy(a, WRITE_BUSY_POLLS)) {
        if (!IsOpen())
            return FAILED;
        Box("Module is Busy?", "Warning");
    }
    return DONE;
}
