// The controller link against the simulated controller on a
// pseudo-terminal: frames and escapes on the wire, reply values and their
// deadlines, the busy, identity and version questions, ASCII lines, and
// the facilities that have no caller in the program.
#include "sim_fixture.h"

#include "Vrakhigh.h"

#include "panel/rs232.h"

#include <cstring>

namespace {

struct Popup {
    std::string title, message;
    bool operator==(const Popup &) const = default;
};
std::vector<Popup> popups;
std::string traces;

struct LinkTest : SimLinkTest {
    void SetUp() override {
        SimLinkTest::SetUp();
        popups.clear();
        traces.clear();
        kyv_popup = [](const char *title, const char *message) { popups.push_back({title, message}); };
        kyv_trace = [](const char *text) { traces += text; };
        ASSERT_EQ(system_ok(1), 1);
        sim.clearTranscript();
    }
    void TearDown() override {
        SimLinkTest::TearDown();
        kyv_popup = nullptr;
        kyv_trace = nullptr;
    }
    void setRegister(int m, int command, uint32_t value) {
        sim.edit([&](sim::Controller &c) { c.module(m)->registers[static_cast<uint8_t>(command)] = value; });
    }
};

TEST_F(LinkTest, FramesGoOutAsStarted) {
    put_cmd(3, 'G', -1);
    put_end();
    put_cmd(3, '+', 0);
    put_end();
    put_cmd(3, 'T', 3);
    writedata(0x123456, 3);
    put_end();
    put_cmd(4, 0x50, 6);
    writedata(-2, 6); // beyond 32 bits the bytes are 0
    put_end();
    ASSERT_TRUE(waitReceived({4, 0x50, 6, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, ':'}));
    EXPECT_EQ(received(), (std::vector<Bytes>{{3, 'G', ':'},
                                              {3, '+', 0, ':'},
                                              {3, 'T', 3, 0x56, 0x34, 0x12, ':'},
                                              {4, 0x50, 6, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, ':'}}));
    EXPECT_EQ(macro_buff[0], 4);
    EXPECT_EQ(macro_buff[2], 6);
    EXPECT_EQ(macro_buff[3], -2);
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(3)->target; }), 0x123456);
}

TEST_F(LinkTest, ReplyValuesAndTheirDeadline) {
    struct Case {
        uint32_t stored;
        int n;
        int value;
    } cases[] = {{0xC8, 1, 200}, {0xFFFF, 2, 65535}, {0x800000, 3, -8388608}, {0x04030201, 4, 0x030201}};
    for (const auto &c : cases) {
        setRegister(3, 0xE0, c.stored);
        put_cmd(3, 0xE0, c.n);
        put_end();
        EXPECT_EQ(readdata(c.n), c.value);
        EXPECT_EQ(QIV_error, 0);
    }
    // A reply longer than the register: its first four bytes count, the
    // rest does not reach the next exchange.
    setRegister(3, 0xE1, 0x00010203);
    put_cmd(3, 0xE1, 6);
    put_end();
    EXPECT_EQ(readdata(6), 0x010203);
    EXPECT_EQ(testbusy(3), 0);

    // Bytes that come after the deadline: 0 and QIV_error, however many came.
    // They come long after it, since a loaded machine may let the reader
    // look again well past its deadline.
    sim::Fault late = sim::Fault::onModule(sim::FaultKind::Late, 3, 0xE0);
    late.delayMs = 3000;
    late.times = 1;
    sim.addFault(late);
    put_cmd(3, 0xE0, 1);
    put_end();
    EXPECT_EQ(readdata(1), 0);
    EXPECT_EQ(QIV_error, 1);
    // The late byte, once it came, is flushed by the next frame, never read as its reply.
    EXPECT_EQ(WaitInQLen(c_port, 1, 5.0), 1);
    EXPECT_EQ(testbusy(3), 0);
}

TEST_F(LinkTest, BusyQueryAnswers) {
    EXPECT_EQ(testbusy(1), 0);
    sim.edit([](sim::Controller &c) {
        c.stuckBusy[2] = true;
        c.removeModule(5);
    });
    EXPECT_EQ(testbusy(2), 1);
    EXPECT_EQ(testbusy(5), 1); // no answer counts as busy
    EXPECT_EQ(testbusy(0), 1);
    system_close();
    EXPECT_EQ(testbusy(1), -1);
    EXPECT_EQ(read_joystick_buttons(), -48);
    // A status register that cannot be read is not written back.
    EXPECT_EQ(write_status_registers(2), -1);
}

TEST_F(LinkTest, IdentityAndVersion) {
    sim.edit([](sim::Controller &c) {
        sim::Module &m = *c.module(10);
        m.month = 3, m.day = 15, m.year = 9, m.version = 125;
    });
    char id[7];
    readid(10, id);
    EXPECT_STREQ(id, "VRAKU");
    char version[33] = "old";
    readversion(10, version);
    EXPECT_STREQ(version, "12.5 03/15/09 ");
    std::strcpy(version, "old");
    sim.edit([](sim::Controller &c) { c.stuckBusy[10] = true; });
    readversion(10, version);
    EXPECT_STREQ(version, "old"); // a busy module's text stays
}

TEST_F(LinkTest, EscapesAndTheStatusRegister) {
    sim.edit([](sim::Controller &c) {
        c.joystickButton = 3;
        c.statusRegister = 0x11;
    });
    EXPECT_EQ(read_joystick_buttons(), 3);
    EXPECT_EQ(interface_cmd(0, 1), 3);
    EXPECT_EQ(interface_cmd(0, 2), 0);
    EXPECT_EQ(read_status_register(), 0x11);
    EXPECT_EQ(write_status_registers(2), 0x15);
    EXPECT_EQ(write_status_registers(8), -1);
    EXPECT_EQ(write_status_registers(-1), -1);
    K3_binary_mode();
    K3_ascii_mode();
    K3_reset_emo();
    K3_marking(7);
    ASSERT_TRUE(waitReceived({0xFF, 'M', 7}));
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.statusRegister; }), 0x15);
    std::vector<Bytes> escapes;
    for (const auto &b : received())
        if (b.size() >= 2 && b[0] == 0xFF && b[1] != 'K' && b[1] != 's')
            escapes.push_back(b);
    EXPECT_EQ(escapes,
              (std::vector<Bytes>{{0xFF, 'S', 0x15}, {0xFF, 'B'}, {0xFF, 'A'}, {0xFF, '.'}, {0xFF, 'M', 7}}));
}

TEST_F(LinkTest, AsciiLinesAndTheirReplies) {
    EXPECT_EQ(put_high_level("VER\r"), 4);
    char reply[21] = "stale";
    EXPECT_EQ(get_high_level(reply, 20), 20);
    EXPECT_STREQ(reply, "OXU Interface V11.50"); // cut at 20; the rest of the line dropped
    EXPECT_EQ(get_high_level(reply, 20), 2);
    EXPECT_STREQ(reply, ":A");
    EXPECT_EQ(high_level_busy(), 0);
    sim.edit([](sim::Controller &c) { c.sequences.hold = true; });
    put_high_level("SLGET 1 2\r");
    EXPECT_EQ(get_high_level(reply, 20), 2);
    EXPECT_EQ(high_level_busy(), 1);
    EXPECT_NE(traces.find("SEND [VER\r]\n"), std::string::npos);
    EXPECT_NE(traces.find(" Get high level ... reply > OXU Interface V11.50\n"), std::string::npos);
    EXPECT_NE(traces.find("Send STATUS inquiry \nSTATUS reply : B \n"), std::string::npos);
}

TEST_F(LinkTest, ALineThatDoesNotComeLeavesAnEmptyReply) {
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "VER"));
    put_high_level("VER\r");
    char reply[21] = "stale";
    EXPECT_LE(get_high_level(reply, 20), 0);
    EXPECT_STREQ(reply, "");
}

TEST_F(LinkTest, AxisRoutinesAndAsk) {
    sim.edit([](sim::Controller &c) { c.sequences.hold = true; });
    EXPECT_EQ(ask_high_level("MOVE X=1\r"), 0); // ":A" without a number
    sim.edit([](sim::Controller &c) { c.multiTask = true, c.sequences.nextTask = 250; });
    EXPECT_EQ(ask_high_level("XFER 1\r"), 250);
    EXPECT_EQ(ask_high_level("NOSUCH\r"), 0);
    EXPECT_NE(traces.find("ask replies with <  :A 250 .. parsing val = 250\n"), std::string::npos);
    for (const char *command : {"WHERE", "HERE", "SPEED"}) {
        sim::Fault refuse = sim::Fault::onLine(sim::FaultKind::Refuse, command);
        refuse.code = -2;
        sim.addFault(refuse);
    }
    EXPECT_EQ(where_axis('X'), -1);
    EXPECT_EQ(here_axis('X', 5), 5); // ":N -2"
    EXPECT_EQ(speed_axis('Y', 100), 5);
    auto sent = lines();
    EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
              (std::vector<std::string>{"WHERE X ", "HERE X=5", "SPEED Y=100"}));
}

TEST_F(LinkTest, WaitForCr) {
    EXPECT_EQ(wait_for_cr(), 0);
    put_cmd(1, '?', -1);
    put_end();
    // Whether the reply beats the 30 ms is the machine's load, not the
    // function's: it is let in first, and taken as the one byte it is.
    ASSERT_EQ(WaitInQLen(c_port, 1, 5.0), 1);
    EXPECT_EQ(wait_for_cr(), 1);
    EXPECT_EQ(GetInQLen(c_port), 0);
}

TEST_F(LinkTest, RecorderReplaysWhenTheLastModuleIsIdle) {
    macro_cmd(4);
    put_cmd(3, 'T', 3);
    writedata(1000, 3);
    macro_cmd(1);
    put_cmd(4, 'T', 3);
    writedata(2000, 3);
    macro_cmd(1);
    macro_cmd(1);
    macro_cmd(3); // drops the copy
    EXPECT_EQ(macro_cnt, 2);
    put_end();
    sim.clearTranscript();
    // The module addressed last (4) is busy: nothing is replayed.
    sim.edit([](sim::Controller &c) { c.stuckBusy[4] = true; });
    macro_cmd(2);
    EXPECT_EQ(macro_ptr, 0);
    sim.edit([](sim::Controller &c) { c.stuckBusy[4] = false; });
    macro_cmd(2);
    EXPECT_EQ(macro_ptr, 1);
    // Now module 3 was addressed last: the second frame waits for it.
    sim.edit([](sim::Controller &c) { c.stuckBusy[3] = true; });
    macro_cmd(2);
    EXPECT_EQ(macro_ptr, 1);
    sim.edit([](sim::Controller &c) { c.stuckBusy[3] = false; });
    macro_cmd(2);
    EXPECT_EQ(macro_ptr, 2);
    macro_cmd(2); // nothing left
    ASSERT_TRUE(waitReceived({4, 'T', 3, 0xD0, 0x07, 0x00, ':'}));
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(3)->target; }), 1000);
    macro_cmd(3);
    EXPECT_EQ(macro_cnt, 2); // never below the replay position
}

TEST_F(LinkTest, MissingPortAndSilentController) {
    system_close();
    EXPECT_EQ(system_ok(2), -1);
    EXPECT_EQ(std::string(deviceID), "COM2");
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1));
    EXPECT_EQ(system_ok(1), -1);
    EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "Comport Not Available"},
                                          {"Com Error", GetRS232ErrorString(RS232_ERR_TIMEOUT)}}));
}

} // namespace
