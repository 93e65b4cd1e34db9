// Framed packets: parameters, wrapped text and reports.
#include "client.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

Bytes hex(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

struct FramedTest : ::testing::Test {
    sim::Simulator sim{"demo"};
    Client c;
    void SetUp() override { ASSERT_TRUE(c.openPty(sim.servePty())); }
};

TEST_F(FramedTest, WrappedVersionQueryIsAnsweredWithTheSameIndex) {
    c.send(hex({0x23, 0x20, 0x09, 0x00, 0x05, 0x00, 0x04, 0x00, 0x56, 0x45, 0x52, 0x0D, 0x0D}));
    std::string reply = "OXU Interface V11.50\n:A\n";
    Bytes expected = hex({0x23, 0x20, 0x89, 0x00, 0x05, 0x00, static_cast<int>(reply.size()), 0x00});
    expected.insert(expected.end(), reply.begin(), reply.end());
    expected.push_back(0x0D);
    EXPECT_EQ(c.packet(), expected);
}

TEST_F(FramedTest, GetIndexAnswersD4WithTheIndexAndValue) {
    // Interface version (index 3) and boot flag (index 255) of device 32.
    c.send(hex({0x23, 0x20, 'T', 0, 3, 0, 4, 0, 0, 0, 0, 0, 0x0D}));
    EXPECT_EQ(c.packet(), hex({0x23, 0x20, 0xD4, 0, 3, 0, 4, 0, 115, 0, 0, 0, 0x0D}));
    c.send(hex({0x23, 0x20, 'T', 0, 255, 0, 4, 0, 0, 0, 0, 0, 0x0D}));
    EXPECT_EQ(c.packet(), hex({0x23, 0x20, 0xD4, 0, 255, 0, 4, 0, 0, 0, 0, 0, 0x0D}));
}

} // namespace
