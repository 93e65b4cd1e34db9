// Command lines and the three forms of traffic over each transport.
#include "transport_fixture.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

class TransportTest : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override { ASSERT_TRUE(connectVia(sim, c, GetParam(), usb)); }
    TempFolder usb{"simusb"};
    sim::Simulator sim{"demo"};
    Client c;
};

TEST_P(TransportTest, CommandLinesGetTheirReplies) {
    struct Case {
        const char *sent;
        const char *reply;
    };
    const Case cases[] = {
        {"VER\r", "OXU Interface V11.50\n:A\n"},
        {"ver\r", "OXU Interface V11.50\n:A\n"}, // commands are case-insensitive
        {"CR OFF\r", ":A\n"},
        {"IsAvail BUFSIZE\r", ":A 1\n"},
        {"NOSUCH 1 2\r", ":N -1\n"},
        {"MDELETE NOSUCH \r", ":N -110\n"},
    };
    for (const Case &k : cases) {
        c.send(k.sent);
        EXPECT_EQ(c.reply(), k.reply) << k.sent;
    }
    c.send("RCONFIG\r");
    EXPECT_EQ(text(c.readUntil(':')),
              "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27:");
}

TEST_P(TransportTest, MixedTrafficInOneWriteIsClassifiedByFirstByte) {
    Bytes mixed{3, 'i', 6, ':'};
    for (char ch : std::string("VER\r"))
        mixed.push_back(static_cast<uint8_t>(ch));
    Bytes getVersion{'#', 32, 'T', 0, 3, 0, 4, 0, 0, 0, 0, 0, '\r'};
    mixed.insert(mixed.end(), getVersion.begin(), getVersion.end());
    // A position write whose data holds ':' and 0xFF.
    Bytes write{2, 'A', 3, ':', 0xFF, 0x00, ':'};
    mixed.insert(mixed.end(), write.begin(), write.end());
    ASSERT_TRUE(c.send(mixed));

    EXPECT_EQ(text(c.read(6)), std::string("VRAK \0", 6));
    EXPECT_EQ(c.reply(), "OXU Interface V11.50\n:A\n");
    EXPECT_EQ(c.packet(), (Bytes{'#', 32, 0xD4, 0, 3, 0, 4, 0, 115, 0, 0, 0, '\r'}));
    c.send(Bytes{2, 'a', 3, ':'});
    EXPECT_EQ(c.read(3), (Bytes{':', 0xFF, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Transports, TransportTest, ::testing::Values(Via::Pty, Via::Tcp, Via::Usb), viaName);

} // namespace
