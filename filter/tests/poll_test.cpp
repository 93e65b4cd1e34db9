// Moves, polling and test runs on the main panel against the simulated
// bench controller.
#include "program_fixture.h"

namespace {

// Drives Move, MoveSim, the timer tick, Ticker1 and the Test callback against the simulated wheel
// module, and checks the frames it received, the globals and controls updated, and the popups
// shown. SetUp calls startUp after the base fixture's set-up, so every test begins with the
// program running. Tests write globals such as MainPos, TestRunning and TestType directly, then
// act. Where frames are compared, the transcript is cleared first and the expected frame is waited
// for, so earlier traffic and late frames do not leak into the comparison.
class Polling : public FilterProgramTest {
protected:
    void SetUp() override {
        FilterProgramTest::SetUp();
        startUp();
    }
};

// Each case sets the wheel positions the program believes, calls Move or, for together cases,
// MoveSim, and expects exactly the listed frames; the step-up case sends two, an 'F' step before
// the '^' move.
TEST_F(Polling, MovesEncodeTheirTargets) {
    struct Case {
        int mainPos, auxPos, main, aux;
        bool together;
        std::vector<Bytes> sent;
    } cases[] = {
        {3, 3, 7, TARGET_KEEP, false, {{WHEEL, 7, 0, ':'}}},
        {3, 3, TARGET_KEEP, 7, false, {{WHEEL, 14, 0, ':'}}},
        {3, 2, 3, 3, false, {{WHEEL, '#', 0, ':'}}},
        {0, 2, 5, 5, false, {{WHEEL, '%', 0, ':'}}},
        {2, 5, 4, 6, true, {{WHEEL, 30, 2, 4, 6, ':'}}},
        {2, 5, 2, 6, true, {{WHEEL, '^', 0, ':'}}},
        {2, 5, TARGET_STEP_UP, 6, true, {{WHEEL, 'F', 0, ':'}, {WHEEL, '^', 0, ':'}}},
    };
    for (const Case &k : cases) {
        MainPos = k.mainPos, AuxPos = k.auxPos;
        sim.clearTranscript();
        EXPECT_EQ(k.together ? MoveSim(k.main, k.aux) : Move(k.main, k.aux), 0);
        // Waiting for the last expected frame before comparing the whole list keeps the check from
        // running before the frames have arrived.
        ASSERT_TRUE(waitReceived(k.sent.back()));
        EXPECT_EQ(received(), k.sent) << k.main << "," << k.aux;
    }
    // A target without a command: its popup, nothing sent.
    MainPos = 1;
    sim.clearTranscript();
    script.answerBox(ui::IDOK);
    // From position 1 a main target of 12 has no command, so Move returns -1 after its popup,
    // which the answer queued above dismisses.
    EXPECT_EQ(Move(12, TARGET_KEEP), -1);
    EXPECT_EQ(script.boxes().back().text, "Unhandled main position move!");
    // Only the busy query being received proves the failed move put nothing on the line.
    EXPECT_EQ(Is_Busy(), 0); // the line is in step: nothing went before the busy query
    EXPECT_EQ(received(), (std::vector<Bytes>{{WHEEL, '?', ':'}}));
}

// The status byte and the error word set up one tick's worth of outputs: shutters 1 and 3 and bit
// 7 on, shutter 2 off, the button of position 4 yellow, and one "Main Wheel not Present!" popup.
TEST_F(Polling, TickCountsMovesAndShowsShuttersAndErrors) {
    wheel([](sim::Module &m) {
        m.mainWheel = 4;
        m.moduleStatus = 0x94; // shutters 1 and 3, bit 7
        m.wheelErrors = 1u << 24;
    });
    // The answer is queued before the tick because that tick's popup waits for it.
    script.answerBox(ui::IDOK);
    tick();
    EXPECT_EQ(MainPos, 4);
    EXPECT_EQ(value(panelHandle, MAIN_MAIN_COUNTER), 1);
    EXPECT_EQ(value(panelHandle, MAIN_AUX_COUNTER), 0);
    EXPECT_EQ(value(panelHandle, MAIN_SHUTTER1), 1);
    EXPECT_EQ(value(panelHandle, MAIN_SHUTTER2), 0);
    EXPECT_EQ(value(panelHandle, MAIN_SHUTTER3), 1);
    EXPECT_EQ(value(panelHandle, MAIN_STATUS_BIT7), 1);
    EXPECT_EQ(color(MainButton(4)), VAL_YELLOW);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Module Error");
    EXPECT_EQ(script.boxes()[0].text, "Main Wheel not Present!");

    // The flag stays set: no second popup. A reading of 0, then the old
    // position again, counts one more move.
    wheel([](sim::Module &m) { m.mainWheel = 0; });
    tick();
    EXPECT_EQ(MainPos, 0);
    EXPECT_EQ(color(MainButton(4)), VAL_LT_GRAY);
    wheel([](sim::Module &m) { m.mainWheel = 4; });
    tick();
    EXPECT_EQ(value(panelHandle, MAIN_MAIN_COUNTER), 2);
    EXPECT_EQ(script.boxes().size(), 1u);

    // A busy module: the LED, nothing else asked.
    sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = true; });
    sim.clearTranscript();
    // With the module stuck busy the tick sends its busy query and nothing more, so exactly one
    // frame is received.
    tick();
    EXPECT_EQ(value(panelHandle, MAIN_BUSY_LED), 1);
    EXPECT_EQ(received().size(), 1u);
}

// Sequential from 6 steps up and lands on 1; back-and-forth then sends a step down and a step up
// on alternate ticks.
TEST_F(Polling, TestStepsWrapAndAlternate) {
    TestRunning = 1;
    TestMain = 1;
    TestType = TEST_SEQUENTIAL;
    wheel([](sim::Module &m) { m.mainWheel = 6; });
    tick(); // reads 6, steps up past the end
    EXPECT_TRUE(waitReceived({WHEEL, 'F', 0, ':'}));
    EXPECT_EQ(wheel([](sim::Module &m) { return m.mainWheel; }), 1);

    TestType = TEST_BACK_AND_FORTH;
    TestDirection = 0;
    sim.clearTranscript();
    tick(); // at 1 going down: the step down
    EXPECT_TRUE(waitReceived({WHEEL, 'N', 0, ':'}));
    tick(); // at 6 going up: the step up
    EXPECT_TRUE(waitReceived({WHEEL, 'F', 0, ':'}));

    // Random never targets the current position.
    TestType = TEST_RANDOM;
    // Each round takes two ticks, one to move and one to read the new position, which must differ
    // from the position before.
    for (int i = 0; i < 20; ++i) {
        int before = wheel([](sim::Module &m) { return int(m.mainWheel); });
        tick();
        tick(); // the next reading
        EXPECT_NE(MainPos, before);
    }
}

TEST_F(Polling, DwellHoldsStepsUntilItsTicks) {
    TestRunning = 1;
    TestMain = 1;
    TestType = TEST_SEQUENTIAL;
    DwellTicks = 3;
    tick();
    EXPECT_EQ(MainPos, 1);
    EXPECT_TRUE(waitReceived({WHEEL, '2', 0, ':'}));
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_EQ(count('3'), 0u);
        // Calling Ticker1 with the dwell timer's tick event counts the dwell down without waiting
        // for the real timer; no '3' move may go out until three such ticks have passed.
        Ticker1(panelHandle, MAIN_DWELL_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
    }
    tick();
    EXPECT_TRUE(waitReceived({WHEEL, '3', 0, ':'}));
}

TEST_F(Polling, MoveErrorEndsTheRun) {
    TestRunning = 1;
    TestMain = 1;
    TestType = TEST_SEQUENTIAL;
    // The program allows 12 filters while the module has 10 and reads 11, so the next target has
    // no command and the run must stop and untick MAIN_TEST.
    MaxFiltersMain = 12;
    SetCtrlVal(panelHandle, MAIN_TEST, 1);
    wheel([](sim::Module &m) {
        m.mainPositions = 10;
        m.mainWheel = 11; // a reading beyond ten: the next target has no command
    });
    script.answerBox(ui::IDOK);
    tick();
    EXPECT_EQ(script.boxes().back().caption, "Move Error");
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(value(panelHandle, MAIN_TEST), 0);
}

TEST_F(Polling, TestPanelStartsARunAndWritesTheModeBits) {
    wheel([](sim::Module &m) { m.registers['W'] = 0x80; });
    // The lambda works the test panel while the Test callback waits on it: the aux wheel off, mode
    // bit 1 on, sequential chosen, then Start.
    whenWaiting([this] {
        ASSERT_GT(TestPanel, 0);
        EXPECT_EQ(value(TestPanel, TEST_MAIN_WHEEL), 1);
        EXPECT_TRUE(panel::test::grab(TestPanel, dir + "/test_setup.png"));
        EXPECT_TRUE(panel::test::grab(panelHandle, dir + "/main.png"));
        setToggle(TestPanel, TEST_AUX_WHEEL, false);
        setToggle(TestPanel, TEST_MODE_BIT1, true);
        // The list index is one less than the TestType value it selects.
        ui::test::choose(win(TestPanel), TEST_TYPE, TEST_SEQUENTIAL - 1);
        panel::test::click(TestPanel, TEST_START);
    });
    SetCtrlVal(panelHandle, MAIN_TEST, 1);
    ::Test(panelHandle, MAIN_TEST, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(TestRunning, 1);
    EXPECT_EQ(TestMain, 1);
    EXPECT_EQ(TestAux, 0);
    EXPECT_EQ(TestType, TEST_SEQUENTIAL);
    // Register 'W' holds 0x80; with mode bit 1 set the run writes 0x80 | 0x02 = 0x82.
    EXPECT_TRUE(waitReceived({WHEEL, 'W', 1, 0x82, ':'}));
    EXPECT_EQ(TestPanel, 0);
    double interval = 0;
    GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_INTERVAL, &interval);
    // A running test keeps the system timer at 0.05 s.
    EXPECT_DOUBLE_EQ(interval, 0.05);

    SetCtrlVal(panelHandle, MAIN_TEST, 0);
    ::Test(panelHandle, MAIN_TEST, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(TestRunning, 0);
}

} // namespace
