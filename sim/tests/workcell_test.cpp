// What the workcell program exchanges with the controller: frames to
// address 0, blanks between items, terminal text, register frames, the
// sequence commands and their status queries on both firmwares.
#include "client.h"
#include "sim/kinds.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace simtest;

namespace {

struct WorkcellTest : ::testing::Test {
    sim::Simulator sim{"workcell"};
    Client c;
    void SetUp() override {
        ASSERT_TRUE(c.openPty(sim.servePty()));
        // Jobs end at once unless held.
        sim.edit([](sim::Controller &k) { k.sequences.lengthMs = 0; });
    }
    Bytes ask(const Bytes &frame, size_t replyBytes) {
        c.send(frame);
        return c.read(replyBytes, 2000);
    }
    std::string askLine(const std::string &line) {
        c.send(line);
        return c.line(2000);
    }
    void holdJobs(bool hold) {
        sim.edit([&](sim::Controller &k) { k.sequences.hold = hold; });
    }
};

TEST_F(WorkcellTest, ProfileFillsEveryAddress) {
    sim.edit([](sim::Controller &k) {
        for (int a = 1; a <= sim::MODULE_COUNT; ++a)
            EXPECT_NE(k.module(a), nullptr) << a;
        EXPECT_EQ(k.module(10)->kind, &sim::motorVariantKind());
        EXPECT_EQ(k.module(11)->kind, &sim::piezoKind());
        EXPECT_EQ(k.module(4)->kind, &sim::motorKind());
    });
    EXPECT_EQ(ask({10, 'i', 6, ':'}, 6), (Bytes{'V', 'R', 'A', 'K', 'U', 0}));
}

TEST_F(WorkcellTest, FramesToAddressZeroAreUnansweredAndSwallowNothing) {
    c.send(Bytes{0, '?', ':'});
    EXPECT_EQ(ask({1, '?', ':'}, 1), Bytes{'b'});
    EXPECT_EQ(ask({0, 'i', 6, ':'}, 6), bytes("X     "));
    EXPECT_TRUE(c.drain(50).empty());
}

TEST_F(WorkcellTest, BlanksBetweenItemsAreSkipped) {
    c.send("STATUS \r ");
    EXPECT_EQ(c.read(1, 2000), bytes("N"));
    EXPECT_EQ(ask({1, '?', ':'}, 1), Bytes{'b'});
}

TEST_F(WorkcellTest, TerminalTextIsPassedOnUpToALoneEscape) {
    c.send(Bytes{0xFF, 'E'});
    c.send("hello\r");
    c.send(Bytes{0xFF});
    // 'S' after the lone escape starts a command, not a status-register write.
    EXPECT_EQ(askLine("SLSTATUS \r"), ":A N\n");
    auto t = sim.transcript();
    auto hello = std::find_if(t.begin(), t.end(), [](const auto &e) { return e.text == "hello"; });
    ASSERT_NE(hello, t.end());
    EXPECT_EQ(hello->mode, sim::PortMode::Terminal);
    EXPECT_EQ(sim.edit([](sim::Controller &k) { return k.statusRegister; }), 0);
}

TEST_F(WorkcellTest, UnknownCommandBytesAreRegisters) {
    c.send(Bytes{1, 0xE0, 6, 0x64, 0x00, 0x00, 0x9C, 0xFF, 0xFF, ':'});
    EXPECT_EQ(ask({1, 0xE0, 3, ':'}, 3), (Bytes{0x64, 0x00, 0x00}));
    c.send(Bytes{1, 0x77, ':'}); // bare: recorded, no reply
    c.send(Bytes{1, 0x77, 0, ':'});
    EXPECT_EQ(ask({1, '?', ':'}, 1), Bytes{'b'});
    auto t = sim.transcript();
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const auto &e) {
        return e.kind == sim::EntryKind::Binary && e.bytes == Bytes{1, 0x77, ':'};
    }));
    // Absent modules still answer nothing.
    sim.edit([](sim::Controller &k) { k.removeModule(5); });
    c.send(Bytes{5, 0xE0, 3, ':'});
    EXPECT_TRUE(c.drain(50).empty());
}

TEST_F(WorkcellTest, StandardFirmwareAnswersStatusWithOneLetter) {
    EXPECT_EQ(askLine("VER\r"), "OXU Interface V11.50\n");
    c.drain(50);
    holdJobs(true);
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
    EXPECT_EQ(askLine("SLPUT 1\r"), ":A\n");
    EXPECT_EQ(askLine("SLSTATUS \r"), ":N 7\n");
}

TEST_F(WorkcellTest, MultiTaskFirmwareNumbersItsJobs) {
    sim.edit([](sim::Controller &k) {
        k.multiTask = true;
        k.sequences.nextTask = 3;
    });
    EXPECT_EQ(askLine("Ver\r"), "OXU Interface V11.50 MULTI\n");
    c.drain(50);
    holdJobs(true);
    EXPECT_EQ(askLine("MOVE X=100\r"), ":A 3\n");
    EXPECT_EQ(askLine("STATUS 3 \r "), ":A B\n");
    EXPECT_EQ(askLine("STATUS \r "), ":A B\n");
    holdJobs(false);
    sim.edit([](sim::Controller &k) { k.sequences.errorCode = 2; });
    EXPECT_EQ(askLine("STATUS 3 \r "), ":A A\n");
    EXPECT_EQ(askLine("XFER 1 2\r"), ":A 4\n");
    EXPECT_EQ(askLine("STATUS 4 \r "), ":N 2\n");
    EXPECT_EQ(askLine("STATUS \r "), ":A A\n");
    EXPECT_EQ(askLine("STATUS 9 \r "), ":N -111\n");
    // A command that is not a sequence gets no task.
    EXPECT_EQ(askLine("CALIBRATE\r"), ":N -1\n");
}

} // namespace
