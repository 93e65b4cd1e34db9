// Test runs as the user sets them up: the Test set-up panel is filled in by
// clicks and keys (wheels, simultaneous moves, the test type, the dwell, the
// mode bits) and started, and the moves of the following system ticks reach
// the simulated bench controller in their order.
#include "program_fixture.h"

#include <set>

namespace {

enum { DWELL_TIMER_TICK = 'd', SYSTEM_TICK = 't' };

struct Runs : FilterProgramTest {
    void SetUp() override {
        FilterProgramTest::SetUp();
        wheel([](sim::Module &m) { m.registers['W'] = 0x80; });
        startUp();
        // Ticks come from the test: the timers get periods no test lasts.
        for (int timer : {MAIN_SYSTEM_TIMER, MAIN_DWELL_TIMER})
            SetCtrlAttribute(panelHandle, timer, ATTR_INTERVAL, 3600.0);
    }

    struct Setup {
        bool main = true, aux = false, simultaneous = false;
        int type = TEST_RANDOM;
        std::string dwell = "0";
        bool bit0 = false, bit1 = false;
    };
    // Presses "Test run", fills in the set-up panel and presses Start.
    void start(const Setup &s) {
        whenWaiting([this, s] {
            ASSERT_GT(TestPanel, 0);
            setToggle(TestPanel, TEST_MAIN_WHEEL, s.main);
            setToggle(TestPanel, TEST_AUX_WHEEL, s.aux);
            setToggle(TestPanel, TEST_SIMULTANEOUS, s.simultaneous);
            setToggle(TestPanel, TEST_MODE_BIT0, s.bit0);
            setToggle(TestPanel, TEST_MODE_BIT1, s.bit1);
            ui::test::choose(win(TestPanel), TEST_TYPE, s.type - 1);
            enter(TestPanel, TEST_DWELL, s.dwell);
            ASSERT_GT(TestPanel, 0) << "the set-up panel closed before Start";
            click(TestPanel, TEST_START);
        });
        // The run's period is read, never run: the system timer waits while
        // the run starts, as a loaded machine would let a tick of it in
        // before the test has the ticks back.
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
        click(panelHandle, MAIN_TEST);
        double interval = 0;
        GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_INTERVAL, &interval);
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_INTERVAL, 3600.0);
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 1);
        if (TestRunning) {
            EXPECT_DOUBLE_EQ(interval, 0.05);
        }
    }
    // Presses "Test run" again: the run ends.
    void stop() {
        click(panelHandle, MAIN_TEST);
        EXPECT_EQ(TestRunning, 0);
    }
    // Puts the wheels at these positions and lets one tick read them.
    void placeWheels(int main, int aux) {
        wheel([=](sim::Module &m) { m.mainWheel = uint8_t(main), m.auxWheel = uint8_t(aux); });
        panel::test::tick(panelHandle, MAIN_SYSTEM_TIMER);
        ASSERT_EQ(MainPos, main);
        ASSERT_EQ(AuxPos, aux);
    }
    // Delivers the ticks `ticks` names ('t' the system timer, 'd' the dwell
    // timer) and returns the move frames the controller received meanwhile.
    std::vector<Bytes> movesOf(const std::string &ticks) {
        sim.clearTranscript();
        for (char t : ticks)
            panel::test::tick(panelHandle, t == SYSTEM_TICK ? MAIN_SYSTEM_TIMER : MAIN_DWELL_TIMER);
        EXPECT_EQ(Is_Busy(), 0); // the line is in step: every move has come
        static const std::set<int> moveCodes = [] {
            std::set<int> codes{FW_MAIN_STEP_UP, FW_MAIN_STEP_DOWN, FW_AUX_STEP_UP, FW_AUX_STEP_DOWN,
                                FW_MOVE_BOTH};
            codes.insert(std::begin(FW_MAIN_POSITION_CODES), std::end(FW_MAIN_POSITION_CODES));
            codes.insert(std::begin(FW_AUX_POSITION_CODES), std::end(FW_AUX_POSITION_CODES));
            return codes;
        }();
        std::vector<Bytes> moves;
        for (const Bytes &b : received())
            if (b.size() > 1 && b[0] == WHEEL && moveCodes.count(b[1]))
                moves.push_back(b);
        return moves;
    }
    // The mode byte the module holds once what was sent has come.
    uint32_t modeByte() {
        EXPECT_EQ(Is_Busy(), 0);
        return wheel([](sim::Module &m) { return m.registers['W']; });
    }
};

Bytes to(uint8_t code) {
    return {WHEEL, code, 0, ':'};
}
Bytes both(uint8_t main, uint8_t aux) {
    return {WHEEL, FW_MOVE_BOTH, 2, main, aux, ':'};
}

TEST_F(Runs, EachTestTypeMovesTheWheelsInItsOrder) {
    struct Case {
        const char *what;
        int mainAt, auxAt;
        Setup setup;
        const char *ticks;
        std::vector<Bytes> moves;
        uint32_t mode;
    } cases[] = {
        {"sequential, main, past the last position",
         5,
         1,
         {true, false, false, TEST_SEQUENTIAL},
         "ttt",
         {to('6'), to(FW_MAIN_STEP_UP), to('2')},
         0x80},
        {"back and forth, aux",
         1,
         3,
         {false, true, false, TEST_BACK_AND_FORTH, "0", true},
         "ttt",
         {to('@'), to('#'), to('@')},
         0x81},
        {"sequential, both wheels one after the other",
         1,
         1,
         {true, true, false, TEST_SEQUENTIAL, "0", false, true},
         "tt",
         {to('2'), to('@'), to('3'), to('#')},
         0x82},
        {"sequential, simultaneous, the aux wheel past its last position",
         2,
         4,
         {true, true, true, TEST_SEQUENTIAL, "0", true, true},
         "ttt",
         {both(3, 5), both(4, 6), to('5'), to(FW_AUX_STEP_UP)},
         0x83},
        {"back and forth, simultaneous",
         2,
         4,
         {true, true, true, TEST_BACK_AND_FORTH},
         "ttt",
         {both(1, 3), both(2, 4), both(1, 3)},
         0x80},
        {"sequential with a dwell of two ticks",
         1,
         1,
         {true, false, false, TEST_SEQUENTIAL, "2"},
         "ttdtdtt",
         {to('2'), to('3')},
         0x80},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TestDirection = 0;
        placeWheels(k.mainAt, k.auxAt);
        start(k.setup);
        ASSERT_EQ(TestRunning, 1);
        EXPECT_EQ(modeByte(), k.mode);
        EXPECT_EQ(movesOf(k.ticks), k.moves);
        stop();
        EXPECT_TRUE(movesOf("t").empty());
    }
}

// A random run never moves a wheel to where it is, stays within the
// positions, and moves both wheels in one frame when simultaneous.
TEST_F(Runs, RandomRunsMoveToOtherPositions) {
    placeWheels(3, 3);
    start({true, false});
    ASSERT_EQ(TestRunning, 1);
    int at = 3;
    const std::vector<Bytes> mainMoves = movesOf("tttttttt");
    EXPECT_EQ(mainMoves.size(), 8u);
    for (const Bytes &move : mainMoves) {
        const auto *code =
            std::find(std::begin(FW_MAIN_POSITION_CODES), std::end(FW_MAIN_POSITION_CODES), move[1]);
        ASSERT_NE(code, std::end(FW_MAIN_POSITION_CODES)) << int(move[1]);
        int target = int(code - std::begin(FW_MAIN_POSITION_CODES)) + 1;
        EXPECT_NE(target, at);
        EXPECT_LE(target, 6);
        at = target;
    }
    stop();

    start({true, true, true});
    ASSERT_EQ(TestRunning, 1);
    int main = MainPos, aux = AuxPos;
    const std::vector<Bytes> moves = movesOf("tttttttt");
    EXPECT_EQ(moves.size(), 8u);
    for (const Bytes &move : moves) {
        ASSERT_EQ(move.size(), 6u);
        EXPECT_EQ(move[1], FW_MOVE_BOTH);
        EXPECT_NE(move[3], main);
        EXPECT_NE(move[4], aux);
        EXPECT_TRUE(move[3] >= 1 && move[3] <= 6 && move[4] >= 1 && move[4] <= 6);
        main = move[3], aux = move[4];
    }
}

// No wheel chosen: the mode byte is written, no run starts and the toggle
// is up again; Cancel closes the panel and writes nothing.
TEST_F(Runs, NoWheelOrCancelStartsNoRun) {
    start({false, false, false, TEST_SEQUENTIAL, "0", true});
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(value(panelHandle, MAIN_TEST), 0);
    EXPECT_EQ(modeByte(), 0x81u);
    EXPECT_TRUE(movesOf("tt").empty());

    whenWaiting([this] {
        setToggle(TestPanel, TEST_MODE_BIT1, true);
        click(TestPanel, 11);
    });
    click(panelHandle, MAIN_TEST);
    EXPECT_EQ(TestPanel, 0);
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(value(panelHandle, MAIN_TEST), 0);
    EXPECT_EQ(modeByte(), 0x81u);
}

} // namespace
