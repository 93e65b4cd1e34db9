// The mode page against the simulated bench controller: the values read
// when it opens, all of them written in order with bit 7 kept, a mode byte
// that did not come and so is not written, and the new system check that
// finds another module and ends the program.
#include "program_fixture.h"

#include "filter_mode.h"

namespace {

enum { FLAG = 8, PARAM_T = 10, PARAM_U = 11, PARAM = 12, NEW_CHECK = 13, WRITE = 14, CLOSE = 15 };
enum { MODE_BUTTON = 34 };
constexpr int BITS[7] = {2, 3, 4, 5, 6, 9, 7};

struct ModePage : FilterProgramTest {
    void SetUp() override {
        FilterProgramTest::SetUp();
        wheel([](sim::Module &m) {
            m.registers['W'] = 0xC5; // bits 0, 2, 6 and 7
            m.registers['Z'] = 0x42;
        });
        startUp();
        // Polls come from tick() here, never from the clock: a loaded
        // machine would let one in among the page's reads and writes.
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    }
    // Opens the page, runs `edit` on it once it waits, then presses `control`.
    void run(
        int control, std::function<void()> edit = [] {}) {
        whenWaiting([this, control, edit] {
            ASSERT_GT(ModePanel, 0);
            edit();
            click(ModePanel, control);
        });
        click(panelHandle, MODE_BUTTON);
    }
    // Presses OK on the set-up panel once the check has shown it.
    void pressOkOnSetup() {
        when([] { return SetupPanel > 0; }, [this] { click(SetupPanel, SETUP_OK); });
    }
    void allBitsOff() {
        for (int c : BITS)
            SetCtrlVal(ModePanel, c, 0);
    }
};

TEST_F(ModePage, ShowsWhatWasReadAndWritesEverythingInOrder) {
    EXPECT_EQ(dimmed(MODE_BUTTON), 0);
    ParamT = 5;
    run(WRITE, [this] {
        std::vector<int> bits;
        for (int c : BITS)
            bits.push_back(value(ModePanel, c));
        EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 0, 0, 1}));
        EXPECT_EQ(value(ModePanel, FLAG), 1);
        EXPECT_EQ(value(ModePanel, PARAM_T), 5);
        EXPECT_EQ(value(ModePanel, PARAM_U), 1);
        EXPECT_EQ(value(ModePanel, PARAM), 0x42);
        EXPECT_TRUE(panel::test::grab(ModePanel, dir + "/mode.png"));
        // The user's changes: none of them closes the page.
        for (int c : BITS)
            if (value(ModePanel, c))
                click(ModePanel, c);
        click(ModePanel, FLAG);
        enter(ModePanel, PARAM_T, "4660");
        enter(ModePanel, PARAM_U, "258");
        enter(ModePanel, PARAM, "9");
        ASSERT_GT(ModePanel, 0);
    });
    EXPECT_EQ(ModePanel, 0);
    // Writes have no reply: the last one tells that all have come.
    ASSERT_TRUE(waitReceived({WHEEL, 'U', 2, 0x02, 0x01, ':'}));
    EXPECT_EQ(received(), (std::vector<Bytes>{{WHEEL, 'w', 1},
                                              {WHEEL, 'z', 1},
                                              {WHEEL, 'W', 1, 0x80, ':'},
                                              {WHEEL, 'D', 0, ':'},
                                              {WHEEL, 'Z', 1, 9, ':'},
                                              {WHEEL, 'T', 2, 0x34, 0x12, ':'},
                                              {WHEEL, 'U', 2, 0x02, 0x01, ':'}}));
    EXPECT_EQ(ModeFlag, 0);
    EXPECT_EQ(ParamT, 0x1234);
    EXPECT_EQ(ParamU, 0x0102);
    EXPECT_EQ(wheel([](sim::Module &m) { return m.registers['W']; }), 0x80u);
}

TEST_F(ModePage, AModeByteThatDidNotComeIsNotWritten) {
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, WHEEL, 'w'));
    run(WRITE, [this] { allBitsOff(); });
    ASSERT_TRUE(waitReceived({WHEEL, 'E', 0, ':'}));
    EXPECT_EQ(wheel([](sim::Module &m) { return m.registers['W']; }), 0xC5u);
    for (const Bytes &frame : received())
        EXPECT_NE(frame[1], 'W');
}

TEST_F(ModePage, AnyOtherControlClosesWithoutWriting) {
    run(CLOSE, [this] { allBitsOff(); });
    EXPECT_EQ(ModePanel, 0);
    EXPECT_EQ(received(), (std::vector<Bytes>{{WHEEL, 'w', 1}, {WHEEL, 'z', 1}}));
}

using ModePageDeathTest = ModePage;

TEST_F(ModePageDeathTest, NewCheckThatFindsAnotherModuleEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            endForReal();
            script.answerBox(ui::IDOK);
            run(NEW_CHECK, [this] {
                wheel([](sim::Module &m) { m.identity = "GORPB"; });
                pressOkOnSetup();
            });
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(0),
        "box: Communication Error / GORPB is an incorrect Device ID. Program Terminated!");
}

// A new check after a run and moves: exactly the positions it reads are
// yellow, and the run is over with its toggle up and the timer at its idle
// pace, so that one click starts the next run.
TEST_F(ModePage, ANewCheckShowsJustTheCurrentPositionsAndNoRun) {
    wheel([](sim::Module &m) { m.mainWheel = 3, m.auxWheel = 2; });
    tick();
    whenWaiting([this] { click(TestPanel, TEST_START); });
    click(panelHandle, MAIN_TEST);
    ASSERT_EQ(TestRunning, 1);
    wheel([](sim::Module &m) { m.mainWheel = 5, m.auxWheel = 4; });
    run(NEW_CHECK, [this] { pressOkOnSetup(); });
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);

    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(color(MainButton(p)), p == 5 ? VAL_YELLOW : VAL_LT_GRAY) << p;
        EXPECT_EQ(color(AuxButton(p)), p == 4 ? VAL_YELLOW : VAL_LT_GRAY) << p;
    }
    EXPECT_EQ(TestRunning, 0);
    EXPECT_EQ(value(panelHandle, MAIN_TEST), 0);
    double interval = 0;
    GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 0.25);

    whenWaiting([this] {
        EXPECT_GT(TestPanel, 0);
        click(TestPanel, TEST_START);
    });
    click(panelHandle, MAIN_TEST);
    EXPECT_EQ(TestRunning, 1);
}

} // namespace
