// The executor stepped tick by tick: sending, waiting by the kind of line,
// advancing, repeating, stopping; the status polls on both firmwares; the
// joystick's buttons.
#include "opsdeck_fixture.h"

#include "sys/sys.h"

#include <fstream>

namespace {

struct ExecutorTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        goOnline();
    }
    int steps() { return intVal(runPanel, RUN_STEPS); }
    int busyLed() { return intVal(mainPanel, MAIN_BUSY_LED); }
    void hold(bool on) {
        sim.edit([&](sim::Controller &c) { c.sequences.hold = on; });
    }
    void startRun() { click(mainPanel, MAIN_START); }
};

TEST_F(ExecutorTest, AListRunsOnceOrRepeats) {
    setRunList({"*rem 0", "*rem 1", "*rem 2"});
    int before = steps();
    startRun();
    int led = intVal(mainPanel, MAIN_STEP_LED);
    std::vector<std::pair<int, int>> seen; // (state, line) after each tick
    for (int i = 0; i < 6; ++i) {
        tick();
        seen.emplace_back(exec_data.state, exec_data.line);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {3, 1}, {4, 2}, {3, 2}, {0, 0}}));
    EXPECT_EQ(steps(), before + 3);
    EXPECT_EQ(intVal(mainPanel, MAIN_STEP_LED), led); // toggled six times
    tick();
    EXPECT_EQ(exec_data.state, 0); // idle: no step

    SetCtrlVal(runPanel, RUN_REPEAT, 1);
    startRun();
    for (int i = 0; i < 6; ++i)
        tick();
    EXPECT_EQ(exec_data.state, 4); // after line 2 it goes back to line 0
    EXPECT_EQ(exec_data.line, 0);
    tick();
    EXPECT_EQ(std::string(exec_data.cmd), "*rem 0");
}

TEST_F(ExecutorTest, EndStopsAndStartSendsItAgain) {
    setRunList({"*rem 0", "*end", "*rem 2"});
    startRun();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(exec_data.state, 0);
    EXPECT_EQ(exec_data.line, 1);
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 0);
    EXPECT_EQ(exec_data.line, 1);
    click(runPanel, RUN_RESET);
    EXPECT_EQ(exec_data.line, 0);
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 3);
}

TEST_F(ExecutorTest, ChainRunsTheNewListFromItsFirstLine) {
    std::ofstream(dir + "/next.ovx") << "cnt 2\r\n*label next\r\n*rem b\r\n";
    setRunList({"*rem 0", "*chain " + dir + "/next.ovx", "*rem 2"});
    startRun();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(exec_data.state, 4);
    EXPECT_EQ(exec_data.line, 0);
    tick();
    EXPECT_EQ(std::string(exec_data.cmd), "*label next");
}

// A chained file that cannot be read stops the run at the '*chain' line
// with one message, instead of running on into the lines after it.
TEST_F(ExecutorTest, AChainThatCannotBeReadStopsTheRun) {
    setRunList({"*rem 0", "*chain " + dir + "/missing.ovx", "VER"});
    click(mainPanel, MAIN_START);
    script.answerBox(ui::IDOK);
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_TRUE(notLoaded(script.boxes()[0].text, dir + "/missing.ovx", "\nThe run has stopped."))
        << script.boxes()[0].text;
    EXPECT_EQ(std::pair(exec_data.state, exec_data.line), std::pair(0, 1));
    EXPECT_TRUE(lines().empty());
}

TEST_F(ExecutorTest, LowLevelLinesWaitForTheirModule) {
    setRunList({"!3 71", "*rem"});
    sim.edit([](sim::Controller &c) { c.stuckBusy[3] = true; });
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 6);
    for (int i = 0; i < 3; ++i) {
        tick();
        EXPECT_EQ(exec_data.state, 6);
        EXPECT_EQ(busyLed(), 1);
    }
    // Stopped during the wait, Start sends the same line again.
    click(mainPanel, MAIN_STOP);
    sim.clearTranscript();
    startRun();
    tick();
    ASSERT_TRUE(waitReceived({3, 'G', ':'}));
    sim.edit([](sim::Controller &c) { c.stuckBusy[3] = false; });
    // The go has moved the axis to its own target: done once the move ends.
    sys::Deadline deadline(5000);
    while (exec_data.state == 6 && !deadline.expired())
        tick();
    EXPECT_EQ(exec_data.state, 3);
    EXPECT_EQ(busyLed(), 0);
}

TEST_F(ExecutorTest, AsciiLinesWaitForTheStatusLetter) {
    setRunList({"MOVE X=100", "*rem"});
    hold(true);
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 7);
    tick();
    EXPECT_EQ(exec_data.state, 7);
    EXPECT_EQ(busyLed(), 1);
    hold(false);
    tick();
    EXPECT_EQ(exec_data.state, 3);
    EXPECT_EQ(busyLed(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"MOVE X=100", "STATUS ", "STATUS "}));
}

TEST_F(ExecutorTest, ARefusedLineStopsTheRunWithoutAPopup) {
    setRunList({"NOSUCH", "*rem"});
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 0);
    EXPECT_EQ(exec_data.line, 0);
    EXPECT_EQ(Ovrix_Error, 1);
    // The error stays until an ASCII line is sent online: a restart stops after its first line.
    setRunList({"*rem a", "*rem b"});
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 0);
}

TEST_F(ExecutorTest, SlideLoaderLines) {
    setRunList({"SLGET 1 2", "*rem"});
    hold(true);
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 8);
    tick();
    EXPECT_EQ(exec_data.state, 8); // STATUS says busy
    hold(false);
    tick();
    EXPECT_EQ(exec_data.state, 3); // STATUS not busy, SLSTATUS ":A N"
    EXPECT_NE(script.debug().find("Done\n"), std::string::npos);

    sim.edit([](sim::Controller &c) { c.sequences.errorCode = 7; });
    click(runPanel, RUN_RESET);
    startRun();
    tick();
    script.answerBox(ui::IDOK);
    tick();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Seq Status");
    EXPECT_EQ(script.boxes()[0].text, "Sequence Error !!!");
    EXPECT_EQ(exec_data.state, 0);
    EXPECT_EQ(Ovrix_Error, 7);
}

TEST_F(ExecutorTest, NotOnlineEveryWaitEnds) {
    setRunList({"!3 71", "MOVE X=1", "SLGET 1", "*rem"});
    send("*close");
    // Each line is only shown and leaves the type of the line before it.
    for (int type : {LINE_LOW_LEVEL, LINE_ASCII, LINE_SLIDE_SEQUENCE}) {
        exec_data.type = type;
        exec_data.line = 0;
        startRun();
        tick(); // shown only
        tick(); // the wait ends
        tick(); // advance
        EXPECT_EQ(exec_data.state, 4) << type;
        EXPECT_EQ(exec_data.line, 1) << type;
    }
    EXPECT_TRUE(received().empty());
}

TEST_F(ExecutorTest, JoystickButtonsDriveTheRun) {
    setRunList({"*rem 0", "*rem 1"});
    SetCtrlVal(setupPanel, SETUP_JOYSTICK_BUTTONS, 1);
    sim.edit([](sim::Controller &c) { c.joystickButton = 3; });
    tick();
    EXPECT_EQ(exec_data.state, 4); // started
    sim.edit([](sim::Controller &c) { c.joystickButton = 1; });
    tick();
    tick();
    EXPECT_EQ(exec_data.state, 4); // held: no step
    sim.edit([](sim::Controller &c) { c.joystickButton = 0; });
    tick();
    EXPECT_EQ(exec_data.state, 3);
    sim.edit([](sim::Controller &c) { c.joystickButton = 4; });
    tick();
    EXPECT_EQ(exec_data.state, 0);
    // With the switch off the buttons are not read.
    SetCtrlVal(setupPanel, SETUP_JOYSTICK_BUTTONS, 0);
    sim.clearTranscript();
    sim.edit([](sim::Controller &c) { c.joystickButton = 3; });
    tick();
    EXPECT_EQ(exec_data.state, 0);
    EXPECT_TRUE(received().empty());
}

// A line or a wait's status query without a reply stops the run with one
// message, instead of asking a silent controller again on every tick; Start
// sends the line again.
TEST_F(ExecutorTest, NoReplyStopsTheRunOnce) {
    kyv_timeouts = KyvTimeouts{REPLY_TIME_OUT, REPLY_TIME_OUT, REPLY_TIME_OUT, REPLY_TIME_OUT};
    struct Case {
        const char *line;
        sim::Fault fault;
        int ticks; // to the stop
    } cases[] = {
        {"VER", sim::Fault::onLine(sim::FaultKind::Silence, "VER"), 1},
        {"!3 71", sim::Fault::onModule(sim::FaultKind::Silence, 3, '?'), 2},
        {"MOVE X=1", sim::Fault::onLine(sim::FaultKind::Silence, "STATUS"), 2},
        {"SLGET 1 2", sim::Fault::onLine(sim::FaultKind::Silence, "SLSTATUS"), 2},
    };
    for (const auto &c : cases) {
        sim.clearFaults();
        setRunList({"*rem", c.line});
        exec_data.line = 1;
        sim.addFault(c.fault);
        script.clear();
        script.answerBox(ui::IDOK);
        click(mainPanel, MAIN_START);
        for (int i = 0; i < c.ticks; ++i)
            tick();
        EXPECT_EQ(boxTexts(),
                  std::vector<std::string>{"No reply from the controller: the run has stopped.\nPress "
                                           "Start to send line 2 again."})
            << c.line;
        EXPECT_EQ(std::pair(exec_data.state, exec_data.line), std::pair(0, 1)) << c.line;
        EXPECT_EQ(busyLed(), 0) << c.line;
        sim.clearTranscript();
        tick();
        EXPECT_TRUE(received().empty()) << c.line;
    }
}

// The joystick buttons' poll stops, switched off, when the interface does
// not answer it, and says so once.
TEST_F(ExecutorTest, SilentJoystickButtonsStopTheirPoll) {
    kyv_timeouts.value = 0.1;
    SetCtrlVal(setupPanel, SETUP_JOYSTICK_BUTTONS, 1);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 0xFF, 'K'));
    script.answerBox(ui::IDOK);
    tick();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"No reply from the controller: the joystick button poll has "
                                       "stopped.\nSwitch Joystick buttons on to read them again."});
    EXPECT_EQ(intVal(setupPanel, SETUP_JOYSTICK_BUTTONS), 0);
    sim.clearTranscript();
    tick();
    EXPECT_TRUE(received().empty());
}

TEST_F(ExecutorTest, TheRunTimerSteps) {
    setRunList({"*rem 0", "*rem 1"});
    SetCtrlAttribute(mainPanel, MAIN_RUN_TIMER, ATTR_INTERVAL, runInterval);
    int before = steps();
    startRun();
    EXPECT_TRUE(ui::test::pumpUntil([&] { return steps() == before + 2; }, 10000));
    EXPECT_EQ(exec_data.state, 0);
}

struct MultiTaskExecutor : ExecutorTest {
    MultiTaskExecutor() {
        sim.edit([](sim::Controller &c) { c.multiTask = true, c.sequences.nextTask = 3; });
    }
};

TEST_F(MultiTaskExecutor, SequenceCommandsWaitForTheirTask) {
    setRunList({"MOVE X=100", "*rem", "VER"});
    hold(true);
    startRun();
    tick();
    EXPECT_EQ(exec_data.state, 5);
    EXPECT_EQ(exec_data.task, 3);
    tick();
    EXPECT_EQ(exec_data.state, 5);
    EXPECT_EQ(busyLed(), 1);
    hold(false);
    tick();
    EXPECT_EQ(exec_data.state, 3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"MOVE X=100", "STATUS 3 ", "STATUS 3 "}));
    tick(); // advance
    tick(); // *rem
    tick();
    tick(); // VER: not a sequence, waits on the general status
    EXPECT_EQ(exec_data.state, 9);
    tick();
    EXPECT_EQ(exec_data.state, 3);
    EXPECT_EQ(lines().back(), "STATUS ");

    sim.edit([](sim::Controller &c) { c.sequences.errorCode = 2; });
    click(runPanel, RUN_RESET);
    startRun();
    tick();
    script.answerBox(ui::IDOK);
    tick();
    EXPECT_EQ(script.boxes().back().text, "Sequence Error !!!");
    EXPECT_EQ(exec_data.state, 0);
}

TEST_F(MultiTaskExecutor, ASilentControllerStopsTheRun) {
    kyv_timeouts.line = REPLY_TIME_OUT;
    setRunList({"MOVE X=100", "VER"});
    // A sequence waits for its task, another line for the general status.
    for (int line : {0, 1}) {
        sim.clearFaults();
        exec_data.line = line;
        startRun();
        tick();
        ASSERT_EQ(exec_data.state, line == 0 ? 5 : 9);
        sim.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "STATUS"));
        script.answerBox(ui::IDOK);
        tick();
        EXPECT_EQ(std::pair(exec_data.state, busyLed()), std::pair(0, 0));
        EXPECT_EQ(script.boxes().size(), line + 1u);
    }
}

} // namespace
