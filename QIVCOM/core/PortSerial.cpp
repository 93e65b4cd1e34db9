// The RS-232 transport.
#include "QivCom.h"
#include "serial/baud_rates.h"
#include "version/OpenFailure.h"

namespace {

constexpr uint8_t FALLBACK_BAUD_INDEX = 5;

std::string PortName(uint8_t number) {
    return "COM" + std::to_string(number >= 2 && number <= 10 ? number : 1);
}

} // namespace

int CQivCom::OpenRS232() {
    std::string port = PortName(m_Settings.RS232Port);
    m_OpenLink = SerialLinkName(port);
    if ((m_OpenError = m_Serial.open(port)) != 0)
        return 0;
    serial::Settings settings; // 8 data bits, no handshake
    if (serial::baudRateOfIndex(m_Settings.Baud) == 0)
        m_Settings.Baud = FALLBACK_BAUD_INDEX;
    settings.baud = serial::baudRateOfIndex(m_Settings.Baud);
    switch (m_Settings.Parity) {
    case 0:
        settings.parity = serial::Parity::None;
        break;
    case 1:
        settings.parity = serial::Parity::Odd;
        break;
    case 2:
        settings.parity = serial::Parity::Even;
        break;
    default:
        settings.parity = serial::Parity::Keep;
        break;
    }
    switch (m_Settings.StopBits) {
    case 1:
        settings.stopBits = serial::StopBits::One;
        break;
    case 2:
        settings.stopBits = serial::StopBits::Two;
        break;
    default:
        settings.stopBits = serial::StopBits::Keep;
        break;
    }
    // DTR and RTS line control stay disabled; FlowCtrl is never applied.
    settings.dtr = false;
    settings.rts = false;
    if ((m_OpenError = m_Serial.configure(settings)) != 0) {
        m_Serial.close();
        return 0;
    }
    m_Serial.setTimeouts(m_Settings.RxTimeOut, m_Settings.TxTimeOut);
    return 1;
}

int CQivCom::WriteRS232(const void *data, uint32_t count) {
    long written = m_Serial.write(data, count);
    if (written < 0) {
        // The port itself failed (it hung up); a time-out only writes less.
        FailLink(static_cast<int>(-written), "Closing Device! Failed to write Device");
        return 0;
    }
    if (static_cast<uint32_t>(written) < count)
        LogText(LogColour::Red, "Error: Failed to write to RS232 port.");
    LogTransaction(LogColour::Navy, static_cast<const uint8_t *>(data), static_cast<int>(written));
    return static_cast<int>(written);
}

// One read of what has come. A read that brings nothing asks the driver's
// count: a port that hung up (an unplugged adapter) reads as empty and only
// fails that question, and then closes like a port whose read fails.
int CQivCom::ReadRS232(void *buffer, uint32_t count) {
    if (!m_Serial.isOpen() || count == 0)
        return 0;
    long got = m_Serial.readNow(buffer, count);
    if (got > 0)
        return static_cast<int>(got);
    int error = static_cast<int>(-got);
    if (got == 0) {
        uint32_t waiting = 0;
        error = m_Serial.bytesWaiting(waiting);
        if (error == 0)
            return 0;
        LogText(LogColour::Red, "Error: GetLenRS232() Failed - ClearCommError()!\r\n");
    }
    if (m_CloseOnReadError)
        FailLink(error, "Closing Device! Failed to read Device");
    return 0;
}
