// A simulator and a client connected to it over a chosen transport, with
// a USB device folder of its own.
#pragma once

#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <string>

namespace simtest {

enum class Via { Pty, Tcp, Usb };

std::string viaName(const ::testing::TestParamInfo<Via> &info);

class UsbFolder {
public:
    UsbFolder();
    ~UsbFolder();
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// Connects `c` to `s` over `via`; false when that failed.
bool connectVia(sim::Simulator &s, Client &c, Via via, const UsbFolder &usb);

} // namespace simtest
