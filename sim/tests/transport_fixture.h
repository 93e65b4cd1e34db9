// A simulator and a client connected to it over a chosen transport, with
// a USB device folder of its own.
#pragma once

#include "client.h"
#include "sim/simulator.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace simtest {

enum class Via { Pty, Tcp, Usb };

std::string viaName(const ::testing::TestParamInfo<Via> &info);

// Connects `c` to `s` over `via`; false when that failed.
bool connectVia(sim::Simulator &s, Client &c, Via via, const TempFolder &usb);

} // namespace simtest
