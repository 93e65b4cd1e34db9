// A simulator of one profile with a client on a pseudo-terminal of it: the
// set-up of the tests that speak to the controller byte by byte.
#pragma once

#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace simtest {

class PtyTest : public ::testing::Test {
protected:
    explicit PtyTest(const std::string &profile) : sim(profile) {}
    void SetUp() override { ASSERT_TRUE(c.openPty(sim.servePty())); }

    // Sends a binary frame and reads the `replyBytes` bytes of its reply.
    Bytes ask(const Bytes &frame, size_t replyBytes) {
        c.send(frame);
        return c.read(replyBytes);
    }

    sim::Simulator sim;
    Client c;
};

} // namespace simtest
