// What the workcell program exchanges with the controller: frames to
// address 0, blanks between items, terminal text, register frames, the
// sequence commands and their status queries on both firmwares; every
// motor command byte with its frame shape, the piezo output in the count's
// place, the nosepiece, the filter wheel, the I/O module; the axis commands
// and registers.
#include "pty_fixture.h"
#include "sim/kinds.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace simtest;

namespace {

// Module addresses in the workcell profile, sent as the first byte of their frames.
constexpr int FILTER = 15; // where the workcell profile puts these kinds
constexpr int IO = 16;
constexpr int NOSEPIECE = 17;

// A binary frame is address, command byte, count, data and ':'; ask sends one and reads a fixed
// number of reply bytes.
struct WorkcellTest : PtyTest {
    WorkcellTest() : PtyTest("workcell") {}
    void SetUp() override {
        PtyTest::SetUp();
        // Jobs end at once unless held.
        sim.edit([](sim::Controller &k) { k.sequences.lengthMs = 0; });
    }
    // Reads one reply line, passing a wait of 2000 to Client::line.
    std::string askLine(const std::string &line) {
        c.send(line);
        return c.line(2000);
    }
    // The stream is in step: a busy query behind the frames is answered.
    void expectInStep(int module = 1) {
        // If an earlier frame left bytes behind or took too many, this query would be garbled and
        // 'b' would not come back.
        EXPECT_EQ(ask({static_cast<uint8_t>(module), '?', ':'}, 1), Bytes{'b'});
    }
    // A held job stays running, so a status query can see it busy before it is released.
    void holdJobs(bool hold) {
        sim.edit([&](sim::Controller &k) { k.sequences.hold = hold; });
    }
};

// edit runs the lambda on the controller state; here every address from 1 to MODULE_COUNT must
// hold a module, and three have their kinds checked.
TEST_F(WorkcellTest, ProfileFillsEveryAddress) {
    sim.edit([](sim::Controller &k) {
        for (int a = 1; a <= sim::MODULE_COUNT; ++a)
            EXPECT_NE(k.module(a), nullptr) << a;
        EXPECT_EQ(k.module(10)->kind, &sim::motorVariantKind());
        EXPECT_EQ(k.module(11)->kind, &sim::piezoKind());
        EXPECT_EQ(k.module(4)->kind, &sim::motorKind());
    });
    // The identity read 'i' with count 6 answers exactly six bytes, the last of them zero.
    EXPECT_EQ(ask({10, 'i', 6, ':'}, 6), (Bytes{'V', 'R', 'A', 'K', 'U', 0}));
}

TEST_F(WorkcellTest, FramesToAddressZeroAreUnansweredAndSwallowNothing) {
    // The '?' frame to address 0 gets nothing, the identity read there still returns six bytes,
    // and the drain finds nothing left over.
    c.send(Bytes{0, '?', ':'});
    EXPECT_EQ(ask({1, '?', ':'}, 1), Bytes{'b'});
    EXPECT_EQ(ask({0, 'i', 6, ':'}, 6), bytes("X     "));
    EXPECT_TRUE(c.drain(50).empty());
}

TEST_F(WorkcellTest, BlanksBetweenItemsAreSkipped) {
    // The blank after the CR is skipped, so the busy query sent after it still gets 'b'.
    c.send("STATUS \r ");
    EXPECT_EQ(c.read(1, 2000), bytes("N"));
    EXPECT_EQ(ask({1, '?', ':'}, 1), Bytes{'b'});
}

TEST_F(WorkcellTest, TerminalTextIsPassedOnUpToALoneEscape) {
    // After 0xFF 'E' the line "hello\r" is recorded in terminal mode, and the lone 0xFF ends that
    // mode.
    c.send(Bytes{0xFF, 'E'});
    c.send("hello\r");
    c.send(Bytes{0xFF});
    // 'S' after the lone escape starts a command, not a status-register write.
    EXPECT_EQ(askLine("SLSTATUS \r"), ":A N\n");
    auto t = sim.transcript();
    auto hello = std::find_if(t.begin(), t.end(), [](const auto &e) { return e.text == "hello"; });
    ASSERT_NE(hello, t.end());
    EXPECT_EQ(hello->mode, sim::PortMode::Terminal);
    // The status register is still 0, so no byte after the escape was taken as a register write.
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.statusRegister; }), 0);
}

TEST_F(WorkcellTest, UnknownCommandBytesAreRegisters) {
    // 0xE0 is no known command, so its six data bytes are stored as a register; a read with count
    // 3 returns the first three of them.
    c.send(Bytes{1, 0xE0, 6, 0x64, 0x00, 0x00, 0x9C, 0xFF, 0xFF, ':'});
    EXPECT_EQ(ask({1, 0xE0, 3, ':'}, 3), (Bytes{0x64, 0x00, 0x00}));
    c.send(Bytes{1, 0x77, ':'}); // bare: recorded, no reply
    // With a count of 0 the command also gets no reply bytes, which the busy query after it
    // confirms.
    c.send(Bytes{1, 0x77, 0, ':'});
    EXPECT_EQ(ask({1, '?', ':'}, 1), Bytes{'b'});
    auto t = sim.transcript();
    // The bare frame is recorded whole as a binary transcript entry.
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const auto &e) {
        return e.kind == sim::EntryKind::Binary && e.bytes == Bytes{1, 0x77, ':'};
    }));
    // Absent modules still answer nothing.
    sim.edit([](sim::Controller &k) { k.removeModule(5); });
    // After removeModule(5), even a register read to address 5 gets no reply.
    c.send(Bytes{5, 0xE0, 3, ':'});
    EXPECT_TRUE(c.drain(50).empty());
}

TEST_F(WorkcellTest, StandardFirmwareAnswersStatusWithOneLetter) {
    // The status line after the version is drained before jobs are held.
    EXPECT_EQ(askLine("VER\r"), "OXU Interface V11.50\n");
    c.drain(50);
    holdJobs(true);
    // While the held MOVE runs, STATUS answers one letter, 'B', with no ':A' and no line end;
    // after release it answers 'N'.
    EXPECT_EQ(askLine("MOVE X=100\r"), ":A\n");
    c.send("STATUS \r");
    EXPECT_EQ(c.read(1, 2000), bytes("B"));
    holdJobs(false);
    c.send("STATUS \r");
    EXPECT_EQ(c.read(1, 2000), bytes("N"));
}

TEST_F(WorkcellTest, SlideLoaderJobsReportThroughSlstatus) {
    holdJobs(true);
    EXPECT_EQ(askLine("SLGET 1 2\r"), ":A\n");
    EXPECT_EQ(askLine("SLSTATUS \r"), ":A B\n");
    holdJobs(false);
    sim.edit([](sim::Controller &k) { k.sequences.errorCode = 7; });
    EXPECT_EQ(askLine("SLSTATUS \r"), ":A N\n"); // the job started before the error was set
    // SLPUT starts after errorCode was set, so its status carries code 7.
    EXPECT_EQ(askLine("SLPUT 1\r"), ":A\n");
    EXPECT_EQ(askLine("SLSTATUS \r"), ":N 7\n");
}

TEST_F(WorkcellTest, MultiTaskFirmwareNumbersItsJobs) {
    // With multiTask each sequence gets a number, starting from nextTask: MOVE answers ':A 3' and
    // the XFER after it ':A 4'.
    sim.edit([](sim::Controller &k) {
        k.multiTask = true;
        k.sequences.nextTask = 3;
    });
    EXPECT_EQ(askLine("Ver\r"), "OXU Interface V11.50 MULTI\n");
    c.drain(50);
    holdJobs(true);
    EXPECT_EQ(askLine("MOVE X=100\r"), ":A 3\n");
    // STATUS with a task number asks about that job and without one about the whole; here the
    // answer is a full ':A' line, unlike the standard firmware's single letter.
    EXPECT_EQ(askLine("STATUS 3 \r "), ":A B\n");
    EXPECT_EQ(askLine("STATUS \r "), ":A B\n");
    holdJobs(false);
    sim.edit([](sim::Controller &k) { k.sequences.errorCode = 2; });
    // Task 3 began before errorCode was set and ends without it, task 4 reports code 2, and a task
    // number never given out gets -111.
    EXPECT_EQ(askLine("STATUS 3 \r "), ":A A\n");
    EXPECT_EQ(askLine("XFER 1 2\r"), ":A 4\n");
    EXPECT_EQ(askLine("STATUS 4 \r "), ":N 2\n");
    EXPECT_EQ(askLine("STATUS \r "), ":A A\n");
    EXPECT_EQ(askLine("STATUS 9 \r "), ":N -111\n");
    // A command that is not a sequence gets no task.
    EXPECT_EQ(askLine("CALIBRATE\r"), ":N -1\n");
}

TEST_F(WorkcellTest, MotorCommandsKeepTheirFrameShapes) {
    // Reads: answered with as many bytes as their count asks.
    for (int cmd :
         std::initializer_list<int>{0x80, 'g', 0x7C, 0x82, 'r', 'd', 'f', 'o', 'b', 0xAB, 0xAA, 0xAC, 'c'}) {
        // Each read with count 2 returns exactly two bytes, and expectInStep confirms no extra
        // byte was sent or taken.
        EXPECT_EQ(ask({4, static_cast<uint8_t>(cmd), 2, ':'}, 2).size(), 2u) << cmd;
        expectInStep(4);
    }
    // Writes with data that hold ':', with any count, and without data.
    c.send(Bytes{4, '@', 3, ':', ':', ':', ':'});
    c.send(Bytes{4, '@', 6, 1, 2, ':', 4, 5, 6, ':'});
    c.send(Bytes{4, '0', 3, ':', 0, 0, ':'});
    for (int cmd : std::initializer_list<int>{'=', '<', 'K', 'J', '+', '-', 'M', 'N', 0x0B, 0x0A, 0x0F, 0x1F,
                                              0x1E, '&'})
        c.send(Bytes{4, static_cast<uint8_t>(cmd), 0, ':'});
    expectInStep(4);
    // Register '@' holds the first four data bytes of the last '@' write, little-endian: 01 02 3A
    // 04 gives 0x043A0201.
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(4)->registers['@']; }), 0x043A0201u);
}

TEST_F(WorkcellTest, DspBlockRoundTripsAndTargetGoesMove) {
    // The block holds ':' and zero bytes, so only the count 10 bounds it; written with '6', it is
    // read back whole with 0x9A.
    Bytes block{1, ':', 3, 0x34, 0x12, ':', 0, 7, 8, 9};
    Bytes write{5, '6', 10};
    write.insert(write.end(), block.begin(), block.end());
    write.push_back(':');
    c.send(write);
    EXPECT_EQ(ask({5, 0x9A, 10, ':'}, 10), block);

    // With module 5's speed set to 1, a target of 0x002710 (10000) followed by '*' leaves the
    // module busy, answered 'B'.
    sim.edit([](sim::Controller &k) { k.module(5)->speed = 1; });
    c.send(Bytes{5, 'T', 3, 0x10, 0x27, 0x00, ':', 5, '*', 0, ':'});
    EXPECT_EQ(ask({5, '?', ':'}, 1), Bytes{'B'});
}

TEST_F(WorkcellTest, PiezoTakesItsValueInTheCountsPlace) {
    // The piezo frame has no count: the byte in the count's place is the output value, 120, and
    // the frame ends at the next ':'.
    c.send(Bytes{11, '>', 120, ':'});
    expectInStep();
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(11)->outputs; }), 120);
    // Even ':' in that place is a value and not the frame end, so the output becomes ':' (58).
    c.send(Bytes{11, '>', ':', ':'});
    expectInStep();
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(11)->outputs; }), ':');
}

TEST_F(WorkcellTest, NosepieceGoesAndHomes) {
    // Command 39 with count 1 sends the nosepiece to position 4, and command 38, with no count,
    // brings it back to 0.
    c.send(Bytes{NOSEPIECE, 39, 1, 4, ':'});
    expectInStep();
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(NOSEPIECE)->position; }), 4);
    c.send(Bytes{NOSEPIECE, 38, ':'});
    expectInStep();
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.module(NOSEPIECE)->position; }), 0);
}

TEST_F(WorkcellTest, FilterWheelMovesStepsHomesAndShutters) {
    // 'a' reads the main wheel's position and 'b' the auxiliary one's, one byte each.
    auto mainAt = [&] { return ask({FILTER, 'a', 1, ':'}, 1); };
    auto auxAt = [&] { return ask({FILTER, 'b', 1, ':'}, 1); };
    struct Case {
        Bytes frame;
        uint8_t main, aux;
    } cases[] = {
        {{FILTER, '4', 0, ':'}, 4, 1},   {{FILTER, 9, 0, ':'}, 9, 1},    {{FILTER, '^', 0, ':'}, 9, 6},
        {{FILTER, 17, 0, ':'}, 9, 10},   {{FILTER, 'Q', 0, ':'}, 9, 1},  {{FILTER, 'R', 0, ':'}, 9, 10},
        {{FILTER, 'F', 0, ':'}, 10, 10}, {{FILTER, 'F', 0, ':'}, 1, 10}, {{FILTER, 'N', 0, ':'}, 10, 10},
        {{FILTER, 'H', 0, ':'}, 1, 10},  {{FILTER, 'G', 0, ':'}, 1, 1},
    };
    // The cases run in order, each from the positions the one before left: 'F' twice takes main
    // from 9 to 10 and then to 1, and 'N' takes it back to 10.
    for (const auto &k : cases) {
        c.send(k.frame);
        EXPECT_EQ(mainAt(), Bytes{k.main}) << int(k.frame[1]);
        EXPECT_EQ(auxAt(), Bytes{k.aux}) << int(k.frame[1]);
    }
    // Two frames go in one send; the status read 's' then shows their combined effect, 0x14 here
    // and 0x18 after 'K' and 'L'.
    c.send(Bytes{FILTER, 'J', 0, ':', FILTER, 'O', 0, ':'});
    EXPECT_EQ(ask({FILTER, 's', 1, ':'}, 1), Bytes{0x14});
    c.send(Bytes{FILTER, 'K', 0, ':', FILTER, 'L', 0, ':'});
    EXPECT_EQ(ask({FILTER, 's', 1, ':'}, 1), Bytes{0x18});
    // 'Z' and 'W' set values that 'z' and 'w' read back; the two data bytes of 'T' must be taken
    // whole for those reads to line up.
    c.send(Bytes{FILTER, 'Z', 1, 0x3A, ':', FILTER, 'W', 1, 5, ':', FILTER, 'T', 2, 1, 2, ':'});
    EXPECT_EQ(ask({FILTER, 'z', 1, ':'}, 1), Bytes{0x3A});
    EXPECT_EQ(ask({FILTER, 'w', 1, ':'}, 1), Bytes{5});
}

TEST_F(WorkcellTest, IoModuleAnswersItsReads) {
    // Each I/O read with count 1 answers one byte; 'E' writes two bytes, and 0x8C reads two.
    for (uint8_t cmd : {'a', 'h', 'j', 'k', 'l'})
        EXPECT_EQ(ask({IO, cmd, 1, ':'}, 1).size(), 1u) << int(cmd);
    c.send(Bytes{IO, 'E', 2, 0x34, 0x12, ':'});
    EXPECT_EQ(ask({IO, 0x8C, 2, ':'}, 2).size(), 2u);
    expectInStep(IO);
}

TEST_F(WorkcellTest, AxisCommandsAndRegisters) {
    sim.edit([](sim::Controller &k) { k.axes.inputs = 0x21; });
    struct Case {
        const char *line, *reply;
    } cases[] = {
        {"READ Z26\r", ":A 0\n"},
        {"WRITE Z26=-40\r", ":A\n"},
        {"READ Z26 \r", ":A -40\n"},
        {"READ I\r", ":A 33\n"},
        {"HERE R=500\r", ":A\n"},
        {"WHERE R\r", ":A 500\n"},
        {"WHERE F \r", ":A 0\n"},
        {"SPEED Z=5000\r", ":A\n"},
        {"SPEED Z\r", ":A 5000\n"},
        {"ACCEL T=20\r", ":A\n"},
        {"ACCEL T\r", ":A 20\n"},
        {"WRITE X1=77\r", ":A\n"},
        {"MOVE X1 Y=12 \r", ":A\n"},
        {"WHERE X\r", ":A 77\n"},
        {"WHERE Y\r", ":A 12\n"},
        {"READ Q1\r", ":N -1\n"},
        {"WRITE Z2\r", ":N -1\n"},
        {"WHERE\r", ":N -3\n"},
        {"JOYSTICK X+ Y+ C+ R- T+ Z- \r", ":A\n"},
    };
    // The cases share one controller in order: -40 written to Z26 is read back, and MOVE X1 sends
    // X to the 77 written into X1; unknown registers and a missing value get -1, and WHERE with no
    // axis gets -3.
    for (const auto &k : cases)
        EXPECT_EQ(askLine(k.line), k.reply) << k.line;
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.axes.joystick; }),
              (std::vector<std::string>{"X+", "Y+", "C+", "R-", "T+", "Z-"}));
    // axisModule gives module 8 for 'I' and 0 for a letter with no axis, such as 'Q'.
    EXPECT_EQ(sim::AxisRegisters::axisModule('I'), 8);
    EXPECT_EQ(sim::AxisRegisters::axisModule('Q'), 0);
}

TEST_F(WorkcellTest, VacuumOutputsAndTeachPoints) {
    sim.edit([](sim::Controller &k) {
        k.axes.inputs = 0x100;       // another input, left as it is
        k.module(7)->position = 30;  // T
        k.module(6)->position = -4;  // Z
        k.module(4)->position = 900; // R
    });
    struct Case {
        const char *line, *reply;
    } cases[] = {
        {"WRITE O4=1 O5=0 O1=1\r", ":A\n"},
        {"READ I\r", ":A 259\n"}, // O1 bit 0, O4 bit 1
        {"WRITE O4=0 O5=1 O1=0\r", ":A\n"},
        {"READ I\r", ":A 320\n"}, // O5 bit 6
        {"WRITE O4=1 O5=x\r", ":N -1\n"},
        {"READ I\r", ":A 320\n"}, // a refused line changes no output
        {"TEACH 5 3\r", ":A\n"},
        {"READ T50\r", ":A 30\n"},
        {"READ Z53\r", ":A -4\n"},
        {"READ R50\r", ":A 900\n"},
        {"TEACH RL\r", ":A\n"},
        {"READ R9\r", ":A 900\n"},
        {"READ R8\r", ":A 0\n"},
        {"TEACH 5\r", ":N -3\n"},
        {"TEACH A B\r", ":N -1\n"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(askLine(k.line), k.reply) << k.line;
    // The refused line left the outputs as the line before it set them: O1 0, O4 0, O5 1.
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.robot.outputs; }),
              (std::map<int, int>{{1, 0}, {4, 0}, {5, 1}}));
}

} // namespace
