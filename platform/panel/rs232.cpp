/*
 * Keeps each open serial port in a map keyed by port number, and routes every call through onPort.
 * onPort finds the port or records -2 or -3, runs the call's lambda on it, and stores the result
 * in lastError for ReturnRS232Err. OpenComConfig validates the settings before it drops an already
 * open port; it then opens the device, configures it, sets a 10 s time-out, and only then stores
 * it. Reads and writes turn the serial layer's byte counts and errno values into RS232_ERR_*
 * codes.
 */
#include "panel/rs232.h"

#include "serial/port.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

// The read and write time-out each port starts with, kept until SetComTime changes it.
constexpr uint32_t DefaultTimeoutMs = 10000;
// One day, or 86 400 000 ms, which still fits a uint32_t.
constexpr double MaxTimeoutSeconds = 86400.0;

// Owns each open port; erasing an entry destroys that serial::Port.
std::map<int, std::unique_ptr<serial::Port>> ports;
// Shared by all ports: the code of the last call on any of them.
int lastError = RS232_NO_ERROR;

// Records `code` as the call's result and returns it.
int result(int code) {
    // A non-negative result, such as a count of 5, records 0; only negative codes are kept.
    lastError = code < 0 ? code : RS232_NO_ERROR;
    return code;
}

// The open port of that number, or nullptr with the call's error recorded.
serial::Port *openPort(int portNumber) {
    if (portNumber < 1 || portNumber > RS232_MAX_PORT) {
        result(RS232_ERR_INVALID_PORT);
        return nullptr;
    }
    auto it = ports.find(portNumber);
    if (it == ports.end()) {
        result(RS232_ERR_NOT_OPEN);
        return nullptr;
    }
    return it->second.get();
}

// Runs `call` on the open port of that number and records its result;
// records and returns -2 or -3 when there is no such port.
template <typename Call> int onPort(int portNumber, Call call) {
    serial::Port *p = openPort(portNumber);
    // On failure openPort has already recorded the error, so lastError is returned as it is.
    return p ? result(call(*p)) : lastError;
}

// Switches a handshake with a 0/1 mode.
int setHandshake(int portNumber, int mode, int (serial::Port::*set)(bool)) {
    // The mode is checked inside the lambda, so a port that is not open reports -3 before a bad
    // mode can report -13.
    return onPort(portNumber, [&](serial::Port &p) -> int {
        if (mode != 0 && mode != 1)
            return RS232_ERR_PARAMETER;
        // The setter's 0 means success; any other value becomes -1.
        return (p.*set)(mode == 1) == 0 ? RS232_NO_ERROR : RS232_ERR_SYSTEM;
    });
}

// Maps the errno of an open: a missing device gives -2, a device that is not a terminal or is a
// directory gives -6, and any other errno gives -7.
int openError(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return RS232_ERR_INVALID_PORT;
    case ENOTTY:
    case EISDIR:
        return RS232_ERR_NOT_A_PORT;
    default:
        return RS232_ERR_CANNOT_OPEN;
    }
}

// The result of a read or write of `n` bytes that moved `moved` (or -errno).
int transferResult(long moved, int n) {
    // A negative value is -errno and always gives -4. A short count means the time-out passed:
    // reading 10 bytes when only 7 arrived gives -99.
    if (moved < 0)
        return RS232_ERR_IO;
    return moved == n ? n : RS232_ERR_TIMEOUT;
}

int milliseconds(double seconds, uint32_t &ms) {
    // Written as !(>= 0) so that NaN fails as well as negatives.
    if (!(seconds >= 0))
        return RS232_ERR_PARAMETER;
    // 0.0015 s gives lround(1.5) = 2 ms; 100000 s is cut to 86400 s, or 86 400 000 ms.
    ms = static_cast<uint32_t>(std::lround(std::min(seconds, MaxTimeoutSeconds) * 1000.0));
    return RS232_NO_ERROR;
}

int checkSettings(long baudRate, int parity, int dataBits, int stopBits, serial::Settings &out) {
    static constexpr serial::Parity parities[] = {serial::Parity::None, serial::Parity::Odd,
                                                  serial::Parity::Even, serial::Parity::Mark,
                                                  serial::Parity::Space};
    // The upper bound keeps the cast to uint32_t from wrapping where long is 64 bits.
    if (baudRate <= 0 || baudRate > 0xFFFFFFFFL || !serial::isSupportedRate(static_cast<uint32_t>(baudRate)))
        return RS232_ERR_BAUD;
    if (parity < 0 || parity > 4)
        return RS232_ERR_PARITY;
    if (dataBits < 5 || dataBits > 8)
        return RS232_ERR_DATA_BITS;
    if (stopBits != 1 && stopBits != 2)
        return RS232_ERR_STOP_BITS;
    out.baud = static_cast<uint32_t>(baudRate);
    // The index is in range after the check above, and the table's order matches the
    // RS232_PARITY_* codes 0..4.
    out.parity = parities[parity];
    out.dataBits = static_cast<uint8_t>(dataBits);
    out.stopBits = stopBits == 2 ? serial::StopBits::Two : serial::StopBits::One;
    // Modem lines up, as a terminal program expects of an open port.
    out.dtr = true;
    out.rts = true;
    return RS232_NO_ERROR;
}

} // namespace

int OpenComConfig(int portNumber, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int /*inputQueueSize*/, int /*outputQueueSize*/) {
    if (portNumber < 1 || portNumber > RS232_MAX_PORT)
        return result(RS232_ERR_INVALID_PORT);
    serial::Settings settings;
    if (int error = checkSettings(baudRate, parity, dataBits, stopBits, settings))
        return result(error);
    // Erased only after the settings pass, so a bad parameter keeps the old port open; from this
    // point, a failed open or configure leaves the number closed.
    ports.erase(portNumber);

    // Port 3 with no device name opens "COM3".
    std::string name = deviceName && *deviceName ? deviceName : "COM" + std::to_string(portNumber);
    auto open = std::make_unique<serial::Port>();
    if (int error = open->open(name))
        return result(openError(error));
    // A device may still refuse a standard rate.
    if (int error = open->configure(settings))
        return result(error == EINVAL ? RS232_ERR_BAUD : openError(error));
    open->setTimeouts(DefaultTimeoutMs, DefaultTimeoutMs);
    // Stored only after the open and the configure have both succeeded.
    ports[portNumber] = std::move(open);
    return result(RS232_NO_ERROR);
}

int OpenCom(int portNumber, const char *deviceName) {
    // The queue sizes passed here are ignored by OpenComConfig.
    return OpenComConfig(portNumber, deviceName, 9600, RS232_PARITY_NONE, 8, 1, 512, 512);
}

int CloseCom(int portNumber) {
    // The lambda's reference is left unused because the erase destroys that Port.
    return onPort(portNumber, [&](serial::Port &) -> int {
        ports.erase(portNumber);
        return RS232_NO_ERROR;
    });
}

int SetComTime(int portNumber, double seconds) {
    return onPort(portNumber, [&](serial::Port &p) -> int {
        uint32_t ms = 0;
        if (int error = milliseconds(seconds, ms))
            return error;
        // The same limit applies to both reads and writes.
        p.setTimeouts(ms, ms);
        return RS232_NO_ERROR;
    });
}

int ComRd(int portNumber, char *buffer, int count) {
    return onPort(portNumber, [&](serial::Port &p) -> int {
        if (count < 0 || (count > 0 && !buffer))
            return RS232_ERR_PARAMETER;
        // A zero count returns 0 without touching the port, so a null buffer with count 0 passes.
        return count == 0 ? 0 : transferResult(p.read(buffer, static_cast<size_t>(count)), count);
    });
}

int ComRdByte(int portNumber) {
    char byte = 0;
    int read = ComRd(portNumber, &byte, 1);
    // Cast through unsigned char so byte 0xFF returns 255 rather than -1, keeping data bytes apart
    // from the negative codes.
    return read == 1 ? static_cast<unsigned char>(byte) : read;
}

int ComRdTerm(int portNumber, char *buffer, int maxCount, int terminator) {
    // Set inside the lambda and applied only after onPort has already recorded the count as a
    // success.
    bool timedOut = false;
    int stored = onPort(portNumber, [&](serial::Port &p) -> int {
        if (maxCount < 0 || (maxCount > 0 && !buffer))
            return RS232_ERR_PARAMETER;
        bool terminated = false;
        long n =
            p.readUntil(buffer, static_cast<size_t>(maxCount), static_cast<uint8_t>(terminator), terminated);
        if (n < 0)
            return RS232_ERR_IO;
        // A time-out means no terminator and room left: maxCount 10 with 4 bytes and then silence
        // gives 4 and a time-out, while 10 bytes with no terminator is a full buffer, not a
        // time-out.
        timedOut = !terminated && n < maxCount;
        return static_cast<int>(n);
    });
    // The count stays the result; the time-out is only recorded.
    if (timedOut)
        lastError = RS232_ERR_TIMEOUT;
    return stored;
}

int WaitInQLen(int portNumber, int count, double seconds) {
    return onPort(portNumber, [&](serial::Port &p) -> int {
        uint32_t ms = 0;
        // Both a count outside 1..255 and a bad time give -13.
        if (count < 1 || count > 255 || milliseconds(seconds, ms) != RS232_NO_ERROR)
            return RS232_ERR_PARAMETER;
        uint32_t queued = 0;
        // Returns 0 or an errno; on 0, queued holds the input queue's length.
        switch (p.waitForBytes(static_cast<uint32_t>(count), ms, queued)) {
        case 0:
            return static_cast<int>(queued);
        case ETIMEDOUT:
            return RS232_ERR_TIMEOUT;
        default:
            return RS232_ERR_IO;
        }
    });
}

int ComWrt(int portNumber, const char *buffer, int count) {
    return onPort(portNumber, [&](serial::Port &p) -> int {
        if (count < 0 || (count > 0 && !buffer))
            return RS232_ERR_PARAMETER;
        return count == 0 ? 0 : transferResult(p.write(buffer, static_cast<size_t>(count)), count);
    });
}

int ComWrtByte(int portNumber, int byte) {
    // Only the low byte is sent: 0x141 sends 0x41.
    char c = static_cast<char>(byte & 0xFF);
    return ComWrt(portNumber, &c, 1);
}

int FlushInQ(int portNumber) {
    return onPort(portNumber, [](serial::Port &p) -> int {
        p.purge(true, false);
        return RS232_NO_ERROR;
    });
}

int FlushOutQ(int portNumber) {
    return onPort(portNumber, [](serial::Port &p) -> int {
        p.purge(false, true);
        return RS232_NO_ERROR;
    });
}

int GetInQLen(int portNumber) {
    return onPort(portNumber, [](serial::Port &p) -> int {
        uint32_t n = 0;
        // bytesWaiting's 0 means success; any other value becomes -1.
        return p.bytesWaiting(n) == 0 ? static_cast<int>(n) : RS232_ERR_SYSTEM;
    });
}

int GetOutQLen(int portNumber) {
    return onPort(portNumber, [](serial::Port &p) -> int {
        uint32_t n = 0;
        return p.bytesToSend(n) == 0 ? static_cast<int>(n) : RS232_ERR_SYSTEM;
    });
}

int GetComStat(int portNumber) {
    return onPort(portNumber, [](serial::Port &p) -> int {
        // Taking the errors resets them, so each call reports only what happened since the
        // previous one.
        serial::LineErrors e = p.takeLineErrors();
        return (e.inputLost ? RS232_STAT_INPUT_LOST : 0) | (e.parity ? RS232_STAT_PARITY : 0) |
               (e.overrun ? RS232_STAT_OVERRUN : 0) | (e.framing ? RS232_STAT_FRAMING : 0) |
               (e.breakSeen ? RS232_STAT_BREAK : 0);
    });
}

int SetCTSMode(int portNumber, int mode) {
    return setHandshake(portNumber, mode, &serial::Port::setHardwareHandshake);
}

int SetXMode(int portNumber, int mode) {
    return setHandshake(portNumber, mode, &serial::Port::setSoftwareHandshake);
}

int ReturnRS232Err(void) {
    return lastError;
}

const char *GetRS232ErrorString(int errorCode) {
    // Codes not listed here, positive counts included, get the default text.
    switch (errorCode) {
    case RS232_NO_ERROR:
        return "No error.";
    case RS232_ERR_SYSTEM:
        return "The system refused the request.";
    case RS232_ERR_INVALID_PORT:
        return "Invalid port number, or the port's device does not exist.";
    case RS232_ERR_NOT_OPEN:
        return "Port is not open.";
    case RS232_ERR_IO:
        return "Input/output error on the port.";
    case RS232_ERR_NOT_A_PORT:
        return "The device is not a serial port.";
    case RS232_ERR_CANNOT_OPEN:
        return "Cannot open port: it is in use or access is denied.";
    case RS232_ERR_PARAMETER:
        return "Invalid parameter.";
    case RS232_ERR_BAUD:
        return "Invalid baud rate.";
    case RS232_ERR_PARITY:
        return "Invalid parity.";
    case RS232_ERR_DATA_BITS:
        return "Invalid number of data bits.";
    case RS232_ERR_STOP_BITS:
        return "Invalid number of stop bits.";
    case RS232_ERR_TIMEOUT:
        return "Timeout error.";
    default:
        return "Unknown RS-232 error.";
    }
}
