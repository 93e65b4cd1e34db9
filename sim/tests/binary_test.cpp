// Binary module frames: busy, identify and the motor commands.
#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

struct BinaryTest : ::testing::Test {
    sim::Simulator sim{"demo"};
    Client c;
    void SetUp() override { ASSERT_TRUE(c.openPty(sim.servePty())); }
};

TEST_F(BinaryTest, IdentifyAlternatesAndABusyQueryResetsIt) {
    Bytes identify{3, 'i', 6, ':'};
    c.send(identify);
    EXPECT_EQ(text(c.read(5)), "VRAK ");
    c.read(1);
    c.send(identify);
    Bytes version = c.read(6);
    ASSERT_EQ(version.size(), 6u);
    EXPECT_EQ(version[0], '0');
    EXPECT_EQ(static_cast<int8_t>(version[4]), 12);
    c.send(identify);
    c.read(6); // the identity again
    c.send(Bytes{3, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'b'});
    c.send(identify); // after a busy query the identity comes first
    EXPECT_EQ(text(c.read(5)), "VRAK ");
}

} // namespace
