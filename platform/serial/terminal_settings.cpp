/*
 * Translates between a port's Settings and termios attributes through a fixed table that pairs
 * each supported baud rate with its speed_t code. applySettings checks the rate and data bits
 * before touching the struct, then builds raw mode and adds parity, stop bits, handshakes and
 * speed on top of it. settingsOf reads the same flags back into a Settings. The Keep modes restore
 * bits that were copied from the struct before cfmakeraw and the masking cleared them.
 */
#include "serial/terminal_settings.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace serial {
namespace {

struct Rate {
    uint32_t baud;
    speed_t speed;
};

// Only these rates are accepted; any other baud makes rateOf return null.
constexpr Rate rates[] = {{110, B110},     {300, B300},     {600, B600},      {1200, B1200},
                          {2400, B2400},   {4800, B4800},   {9600, B9600},    {19200, B19200},
                          {38400, B38400}, {57600, B57600}, {115200, B115200}};

// Indexed by data bits minus 5, so 5 maps to CS5 and 8 to CS8; settingsOf searches it the other
// way.
constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};

const Rate *rateOf(uint32_t baud) {
    const Rate *rate =
        std::find_if(std::begin(rates), std::end(rates), [&](const Rate &r) { return r.baud == baud; });
    return rate == std::end(rates) ? nullptr : rate;
}

} // namespace

bool isSupportedRate(uint32_t baud) {
    return rateOf(baud) != nullptr;
}

int applySettings(termios &t, const Settings &settings) {
    const Rate *rate = rateOf(settings.baud);
    if (!rate || settings.dataBits < 5 || settings.dataBits > 8)
        return EINVAL;
    // Saved before cfmakeraw and the mask below clear the parity and stop bits, because the Keep
    // cases copy those bits back from this copy.
    const tcflag_t before = t.c_cflag;
    cfmakeraw(&t);
    // Clears every flag the switches below may set, so no flag from an earlier configuration
    // carries over.
    t.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | PARODD | CMSPAR | CSIZE);
    t.c_cflag |= CLOCAL | CREAD | sizes[settings.dataBits - 5];
    if (settings.hardwareHandshake)
        t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (settings.softwareHandshake)
        t.c_iflag |= IXON | IXOFF;
    // With VMIN 0 and VTIME 0 a read returns at once with whatever is queued, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    switch (settings.parity) {
    case Parity::None:
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    case Parity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    case Parity::Keep:
        // If `before` held PARENB|PARODD (odd parity), only those parity bits are copied back, so
        // odd parity survives a change of rate.
        t.c_cflag |= before & (PARENB | PARODD | CMSPAR);
        break;
    }
    switch (settings.stopBits) {
    case StopBits::One:
        break;
    case StopBits::Two:
        t.c_cflag |= CSTOPB;
        break;
    case StopBits::Keep:
        t.c_cflag |= before & CSTOPB;
        break;
    }
    cfsetispeed(&t, rate->speed);
    cfsetospeed(&t, rate->speed);
    return 0;
}

Settings settingsOf(const termios &t) {
    Settings s;
    speed_t speed = cfgetospeed(&t);
    // A speed that is not in the table leaves s.baud at the Settings default.
    for (const Rate &r : rates)
        if (r.speed == speed)
            s.baud = r.baud;
    if (t.c_cflag & PARENB) {
        if (t.c_cflag & CMSPAR)
            s.parity = (t.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
        else
            s.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    }
    s.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
    // The position of the CSIZE value in sizes, plus 5: CS7 sits at index 2, which gives 7.
    s.dataBits = static_cast<uint8_t>(
        5 +
        std::distance(std::begin(sizes), std::find(std::begin(sizes), std::end(sizes), t.c_cflag & CSIZE)));
    s.hardwareHandshake = t.c_cflag & CRTSCTS;
    // Reads back as on only when both IXON and IXOFF are set, which is what applySettings sets.
    s.softwareHandshake = (t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF);
    return s;
}

} // namespace serial
