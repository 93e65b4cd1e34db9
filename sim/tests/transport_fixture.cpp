/*
 * Names each transport for parameterised test names, and connects a client over one of them: the
 * pseudo-terminal, a TCP login, or a USB device made in the given folder.
 */
#include "transport_fixture.h"

namespace simtest {

std::string viaName(const ::testing::TestParamInfo<Via> &info) {
    switch (info.param) {
    case Via::Pty:
        return "pty";
    case Via::Tcp:
        return "tcp";
    case Via::Usb:
        return "usb";
    }
    // Reached only for a value outside the enum, as is the false below.
    return "?";
}

bool connectVia(sim::Simulator &s, Client &c, Via via, const TempFolder &usb) {
    switch (via) {
    case Via::Pty:
        return c.openPty(s.servePty());
    case Via::Tcp:
        return c.loginTcp(s.serveTcp());
    case Via::Usb:
        return c.connectUsb(s.serveUsb(usb.path()));
    }
    return false;
}

} // namespace simtest
