#include "transport_fixture.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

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
    return "?";
}

UsbFolder::UsbFolder() {
    char name[] = "/tmp/simusbXXXXXX";
    if (!::mkdtemp(name))
        throw std::runtime_error("mkdtemp");
    path_ = name;
}

UsbFolder::~UsbFolder() {
    std::filesystem::remove_all(path_);
}

bool connectVia(sim::Simulator &s, Client &c, Via via, const UsbFolder &usb) {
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
