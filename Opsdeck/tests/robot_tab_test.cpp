// The Robot and read-out sheets against the simulated controller: the
// vacuum outputs and their sensors, the robot's joystick, goto and teach
// on the multi-task firmware (done, refused, failed, silent), and the
// read-out's polls, zeros and scale.
#include "OpsdeckTabs.h"
#include "opsdeck_fixture.h"

#include "sim/faults.h"

namespace {

constexpr int ROBOT_SHEET = 4, READOUT_SHEET = 5; // their places in the tab control

struct RobotTabTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        sim.edit([](sim::Controller &c) {
            c.multiTask = true;
            c.sequences.nextTask = 3;
        });
        goOnline();
        ASSERT_EQ(k3rom_mode, 1);
        // Tests tick the timers themselves: at an hour's interval, a real
        // tick never comes between their steps.
        SetCtrlAttribute(robotPanel, ROBOT_VAC_TIMER, ATTR_INTERVAL, 3600.0);
        SetCtrlAttribute(robotPanel, ROBOT_GOTO_TIMER, ATTR_INTERVAL, 3600.0);
        SetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_INTERVAL, 3600.0);
    }
    void TearDown() override {
        if (robot_goto_running())
            SetCtrlAttribute(robotPanel, ROBOT_GOTO_TIMER, ATTR_ENABLED, 0);
        OpsdeckTest::TearDown();
    }
    void press(int panel, int control) { click(panel, control); }
    // Flips a switch to `value` with a click, when it shows the other one.
    void change(int panel, int control, int value) {
        if (intVal(panel, control) != value)
            click(panel, control);
    }
    void gotoTick() { panel::test::tick(robotPanel, ROBOT_GOTO_TIMER); }
    void vacTick() { panel::test::tick(robotPanel, ROBOT_VAC_TIMER); }
    void readoutTick() { panel::test::tick(readoutPanel, READOUT_TIMER); }
    std::vector<int> sensors() {
        return {intVal(robotPanel, ROBOT_VAC_IN_BIT0), intVal(robotPanel, ROBOT_VAC_IN_BIT6),
                intVal(robotPanel, ROBOT_VAC_IN_BIT1)};
    }
    // Picks station `s` (1..9, 101, 102) and its slot.
    void station(int s, int slot) {
        choose(robotPanel, ROBOT_STATION, s < 100 ? s - 1 : s - 92);
        enter(robotPanel, s > 100 ? ROBOT_SLOT_A : ROBOT_SLOT_B, std::to_string(slot));
    }
    void hold(bool on) {
        sim.edit([&](sim::Controller &c) { c.sequences.hold = on; });
    }
    double position(int control) {
        double v = 0;
        GetCtrlVal(readoutPanel, control, &v);
        return v;
    }
};

TEST_F(RobotTabTest, VacuumOutputsAndTheirSensors) {
    change(robotPanel, ROBOT_VAC_O1, 1);
    change(robotPanel, ROBOT_VAC_O4, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WRITE O4=0 O5=0 O1=1", "WRITE O4=1 O5=0 O1=1"}));
    // Read only while the Robot sheet is on top.
    showSheet(runPanel);
    sim.clearTranscript();
    vacTick();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(sensors(), (std::vector<int>{0, 0, 0}));
    panel::test::chooseTab(mainPanel, tabCtrl, ROBOT_SHEET);
    vacTick();
    EXPECT_EQ(lines(), (std::vector<std::string>{"READ I"}));
    EXPECT_EQ(sensors(), (std::vector<int>{1, 0, 1}));
    // Input word 0x43: bits 0, 1 and 6.
    sim.edit([](sim::Controller &c) { c.axes.inputs = 0x43; });
    vacTick();
    EXPECT_EQ(sensors(), (std::vector<int>{1, 1, 1}));
    sim.edit([](sim::Controller &c) { c.axes.inputs = 0x40; });
    vacTick();
    EXPECT_EQ(sensors(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(dimmed(robotPanel, ROBOT_VAC_IN_BIT6), 0);
    // The poll leaves the run list's record alone.
    EXPECT_STREQ(exec_data.cmd, "WRITE O4=1 O5=0 O1=1");
}

// A refused "READ I" or a controller that has gone is no input word: the
// sensors show unknown (dark and dimmed), never lit.
TEST_F(RobotTabTest, SensorsNotReadShowUnknown) {
    showSheet(robotPanel);
    sim.edit([](sim::Controller &c) { c.axes.inputs = 0x43; });
    vacTick();
    ASSERT_EQ(sensors(), (std::vector<int>{1, 1, 1}));
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Refuse, "READ I"));
    vacTick();
    EXPECT_EQ(sensors(), (std::vector<int>{0, 0, 0}));
    for (int c : {ROBOT_VAC_IN_BIT0, ROBOT_VAC_IN_BIT6, ROBOT_VAC_IN_BIT1})
        EXPECT_EQ(dimmed(robotPanel, c), 1) << c;
    // The controller lost for good: unknown, and the poll stops.
    sim.stop();
    script.answerBox(ui::IDOK);
    vacTick();
    EXPECT_EQ(sensors(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(dimmed(robotPanel, ROBOT_VAC_IN_BIT6), 1);
    EXPECT_EQ(script.boxes().size(), 1u);
}

// With the controller silent the sensor poll asks once, switches itself
// off and says so once, so that no click waits behind a poll; it reads
// again only when the user switches it on, not when the sheet comes back.
TEST_F(RobotTabTest, ASilentControllerStopsTheSensorPollOnce) {
    showSheet(robotPanel);
    SetCtrlAttribute(robotPanel, ROBOT_VAC_TIMER, ATTR_INTERVAL, 0.01);
    SetCtrlAttribute(robotPanel, ROBOT_VAC_TIMER, ATTR_ENABLED, 1);
    silence();
    sim.clearTranscript();
    ASSERT_TRUE(pumpUntilABox());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No reply from the controller: the vacuum sensor poll has "
                                                   "stopped.\nSwitch Sensor poll on to start it again."});
    EXPECT_EQ(lines(), std::vector<std::string>{"READ I"});
    EXPECT_EQ(intVal(robotPanel, ROBOT_VAC_POLL), 0);
    // The controller answers again; neither ticks nor coming back to the
    // sheet read the sensors.
    sim.clearFaults();
    sim.edit([](sim::Controller &c) { c.axes.inputs = 0x41; });
    panel::test::tick(robotPanel, ROBOT_VAC_TIMER);
    showSheet(runPanel);
    panel::test::tick(robotPanel, ROBOT_VAC_TIMER);
    showSheet(robotPanel);
    panel::test::tick(robotPanel, ROBOT_VAC_TIMER);
    EXPECT_EQ(lines(), std::vector<std::string>{"READ I"});
    EXPECT_EQ(std::pair(sensors(), dimmed(robotPanel, ROBOT_VAC_IN_BIT0)),
              std::pair(std::vector<int>{0, 0, 0}, 1));
    // Switched on, it reads at once and on every tick.
    SetCtrlAttribute(robotPanel, ROBOT_VAC_TIMER, ATTR_ENABLED, 0);
    sim.clearTranscript();
    click(robotPanel, ROBOT_VAC_POLL);
    EXPECT_EQ(lines(), std::vector<std::string>{"READ I"});
    EXPECT_EQ(std::pair(sensors(), dimmed(robotPanel, ROBOT_VAC_IN_BIT0)),
              std::pair(std::vector<int>{1, 1, 0}, 0));
    SetCtrlAttribute(robotPanel, ROBOT_VAC_TIMER, ATTR_ENABLED, 1);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return lines().size() > 1; }, 5000));
    // Switched off by the user: no more reads, and the sensors show nothing.
    click(robotPanel, ROBOT_VAC_POLL);
    sim.clearTranscript();
    panel::test::tick(robotPanel, ROBOT_VAC_TIMER);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(std::pair(sensors(), dimmed(robotPanel, ROBOT_VAC_IN_BIT6)),
              std::pair(std::vector<int>{0, 0, 0}, 1));
    EXPECT_TRUE(script.boxes().size() == 1u);
    SetCtrlAttribute(robotPanel, ROBOT_VAC_TIMER, ATTR_ENABLED, 0);
}

// The vacuum outputs, the joystick's directions (on both sheets), Teach and
// the goto of a fixed reach each tell, once, which line a paused controller
// did not take, or that a killed one's link was lost and the line not sent.
TEST_F(RobotTabTest, StepsTheControllerDidNotTakeSaySo) {
    const std::string joystick = "the joystick may not drive the axes as switched";
    struct Case {
        int panel, control;
        int before; // a switch's value before the click
        std::string line, consequence;
    } cases[] = {
        {robotPanel, ROBOT_VAC_O1, 0, "WRITE O4=0 O5=0 O1=1", "the vacuum outputs may not be as switched"},
        {robotPanel, ROBOT_JOY_R, 1, "JOYSTICK X+ Y+ C+ R- T+ Z+ ", joystick},
        {joystickPanel, JOY_T, 1, "JOYSTICK X+ Y+ C+ R+ T- Z+ ", joystick},
        {robotPanel, ROBOT_TEACH, -1, "TEACH 1 1", "station 1 may not have been taught"},
        {robotPanel, ROBOT_GOTO, -1, "MOVE R9", "the robot may not have moved"},
    };
    auto told = [](bool killed, std::string line, const std::string &consequence) {
        line.erase(line.find_last_not_of(' ') + 1);
        if (!killed)
            return line + " got no reply from the controller: " + consequence + ".";
        return line +
               " was not sent: the link to the controller was lost (Input/output error on the port): " +
               consequence + ".\nSend *com 1 to open it again.";
    };
    ui::Window &robot = *panel::test::window(robotPanel);
    for (bool killed : {false, true}) {
        if (killed) {
            sim.stop();
            kyv_timeouts = KyvTimeouts{0.1, 0.1, 0.1, 0.1};
        } else {
            silence();
        }
        for (const Case &c : cases) {
            if (c.before >= 0)
                SetCtrlVal(c.panel, c.control, c.before);
            if (c.control == ROBOT_GOTO)
                ui::test::choose(robot, ROBOT_STATION, 9); // station 101
            sim.clearTranscript();
            script.clear();
            script.answerBox(ui::IDOK);
            click(c.panel, c.control);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{told(killed, c.line, c.consequence)}) << killed;
            if (!killed) {
                // A loaded machine may still be handing the line over.
                EXPECT_TRUE(sim.waitForLine(c.line, 3000)) << c.line;
                EXPECT_EQ(lines(), std::vector<std::string>{c.line});
            }
            if (c.control == ROBOT_GOTO)
                ui::test::choose(robot, ROBOT_STATION, 0);
        }
    }
}

TEST_F(RobotTabTest, JoystickDirections) {
    change(robotPanel, ROBOT_JOY_R, 0);
    change(robotPanel, ROBOT_JOY_T, 0);
    EXPECT_EQ(lines().back(), "JOYSTICK X+ Y+ C+ R- T- Z+ ");
    change(robotPanel, ROBOT_JOY_XY, 0);
    change(robotPanel, ROBOT_JOY_Z, 0);
    EXPECT_EQ(lines().back(), "JOYSTICK X- Y- C+ R- T- Z- ");
}

TEST_F(RobotTabTest, TeachPoints) {
    sim.edit([](sim::Controller &c) {
        c.module(7)->position = 30;
        c.module(6)->position = 44;
    });
    station(5, 3);
    press(robotPanel, ROBOT_TEACH);
    station(5, 6);
    enter(robotPanel, ROBOT_SLOT6, "17");
    press(robotPanel, ROBOT_TEACH);
    station(101, 1);
    EXPECT_EQ(intVal(robotPanel, ROBOT_SLOT_A), 1);
    press(robotPanel, ROBOT_TEACH);
    station(102, 2);
    press(robotPanel, ROBOT_TEACH);
    EXPECT_EQ(lines(), (std::vector<std::string>{"TEACH 5 3", "TEACH 5 17", "TEACH RL", "TEACH RE"}));
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.axes.values["Z53"]; }), 44);
    // The slot selector follows the station.
    int visibleA = 0, visibleB = 0;
    GetCtrlAttribute(robotPanel, ROBOT_SLOT_A, ATTR_VISIBLE, &visibleA);
    GetCtrlAttribute(robotPanel, ROBOT_SLOT_B, ATTR_VISIBLE, &visibleB);
    EXPECT_EQ(std::pair(visibleA, visibleB), std::pair(1, 0));
    // Without the multi-task firmware neither goto nor teach does anything.
    sim.clearTranscript();
    k3rom_mode = 0;
    press(robotPanel, ROBOT_TEACH);
    press(robotPanel, ROBOT_GOTO);
    EXPECT_TRUE(lines().empty());
}

TEST_F(RobotTabTest, GotoMovesOneStepAtATime) {
    sim.edit([](sim::Controller &c) {
        c.axes.values["R9"] = 5, c.axes.values["T50"] = 500, c.axes.values["Z53"] = 53;
        c.axes.values["R50"] = 50;
    });
    station(5, 3);
    hold(true);
    press(robotPanel, ROBOT_GOTO);
    EXPECT_EQ(robot_goto_running(), 1);
    gotoTick();
    press(robotPanel, ROBOT_GOTO); // ignored while the goto runs
    press(robotPanel, ROBOT_TEACH);
    EXPECT_EQ(lines(), (std::vector<std::string>{"MOVE R9", "STATUS 3 "}));
    hold(false);
    for (int i = 0; i < 3; ++i)
        gotoTick();
    EXPECT_EQ(robot_goto_running(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"MOVE R9", "STATUS 3 ", "STATUS 3 ", "MOVE T50 Z53",
                                                 "STATUS 4 ", "MOVE R50", "STATUS 5 "}));
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(4)->position; }), 50);
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(7)->position; }), 500);
    // The fixed reaches are one move without a wait.
    sim.clearTranscript();
    station(101, 1);
    press(robotPanel, ROBOT_GOTO);
    station(102, 2);
    press(robotPanel, ROBOT_GOTO);
    EXPECT_EQ(lines(), (std::vector<std::string>{"MOVE R9", "MOVE R8"}));
    EXPECT_EQ(robot_goto_running(), 0);
}

TEST_F(RobotTabTest, GotoStopsOnRefusalErrorAndSilence) {
    station(5, 3);
    // A refused move.
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Refuse, "MOVE T"));
    script.answerBox(ui::IDOK);
    press(robotPanel, ROBOT_GOTO);
    gotoTick();
    EXPECT_EQ(robot_goto_running(), 0);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes().back().text, "Sequence Error !!!");
    EXPECT_EQ(lines().back(), "MOVE T50 Z53");
    sim.clearFaults();
    // A task that ends in error.
    sim.edit([](sim::Controller &c) { c.sequences.errorCode = 2; });
    script.answerBox(ui::IDOK);
    press(robotPanel, ROBOT_GOTO);
    gotoTick();
    EXPECT_EQ(robot_goto_running(), 0);
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes().back().text, "Sequence Error !!!");
    sim.edit([](sim::Controller &c) { c.sequences.errorCode = 0; });
    // No reply to the status query: the link is lost.
    sim.clearTranscript();
    press(robotPanel, ROBOT_GOTO);
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "STATUS"));
    script.answerBox(ui::IDOK);
    gotoTick();
    EXPECT_EQ(robot_goto_running(), 0);
    ASSERT_EQ(script.boxes().size(), 3u);
    EXPECT_EQ(script.boxes().back().text, "No reply from the controller: the goto has stopped.");
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0], "MOVE R9");
    EXPECT_EQ(lines()[1].rfind("STATUS ", 0), 0u);
}

TEST_F(RobotTabTest, ReadoutPollsZerosAndScales) {
    auto at = [&](int x, int y) {
        sim.edit([&](sim::Controller &c) {
            c.module(1)->position = x;
            c.module(2)->position = y;
        });
    };
    at(1000, -200);
    press(readoutPanel, READOUT_ZERO_X);
    press(readoutPanel, READOUT_ZERO_Y);
    enter(readoutPanel, READOUT_SCALE, "100");
    at(1500, 300);
    click(readoutPanel, READOUT_POWER);
    int enabled = 0;
    GetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_ENABLED, &enabled);
    // Dimmed and showing nothing until the first positions come.
    EXPECT_EQ(std::pair(enabled, dimmed(readoutPanel, READOUT_X)), std::pair(1, 1));
    for (int c : {READOUT_X, READOUT_Y, READOUT_Z})
        EXPECT_EQ(shown(readoutPanel, c), "") << c;
    sim.clearTranscript();
    readoutTick();
    EXPECT_EQ(lines(), (std::vector<std::string>{"WHERE X", "WHERE Y"}));
    EXPECT_DOUBLE_EQ(position(READOUT_X), 5.0);
    EXPECT_DOUBLE_EQ(position(READOUT_Y), 5.0);
    EXPECT_EQ(dimmed(readoutPanel, READOUT_X), 0);
    // A negative scale turns the sign.
    enter(readoutPanel, READOUT_SCALE, "-50");
    readoutTick();
    EXPECT_DOUBLE_EQ(position(READOUT_X), -10.0);
    // Zero Z reads both positions and changes nothing.
    sim.clearTranscript();
    press(readoutPanel, READOUT_ZERO_Z);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WHERE X", "WHERE Y"}));
    EXPECT_DOUBLE_EQ(position(READOUT_Y), -10.0);
    EXPECT_EQ(shown(readoutPanel, READOUT_Z), "");
    // A scale of 0 makes no number.
    enter(readoutPanel, READOUT_SCALE, "0");
    at(0, 0);
    readoutTick();
    EXPECT_EQ(std::pair(dimmed(readoutPanel, READOUT_X), shown(readoutPanel, READOUT_X)),
              std::pair(1, std::string()));
    // The polls leave the run list's record alone.
    EXPECT_STRNE(exec_data.cmd, "WHERE Y");
    // Off: dimmed, no more polls.
    click(readoutPanel, READOUT_POWER);
    GetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(std::pair(enabled, dimmed(readoutPanel, READOUT_Z)), std::pair(0, 1));
}

// A position refused shows unknown while the read-out goes on; a silent
// controller stops the read-out, switched off, with one message; a zero
// that could not be read says so and keeps the old zero.
TEST_F(RobotTabTest, ReadoutWithoutPositions) {
    sim.edit([&](sim::Controller &c) {
        c.module(1)->position = 100;
        c.module(2)->position = 200;
    });
    click(readoutPanel, READOUT_ZERO_X);
    click(readoutPanel, READOUT_ZERO_Y);
    sim.edit([&](sim::Controller &c) { c.module(1)->position = 150; });
    SetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_INTERVAL, 0.01);
    click(readoutPanel, READOUT_POWER);
    ASSERT_EQ(intVal(readoutPanel, READOUT_POWER), 1);
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Refuse, "WHERE Y"));
    ASSERT_TRUE(ui::test::pumpUntil([&] { return dimmed(readoutPanel, READOUT_X) == 0; }, 5000));
    EXPECT_DOUBLE_EQ(position(READOUT_X), 50.0);
    EXPECT_EQ(std::pair(dimmed(readoutPanel, READOUT_Y), shown(readoutPanel, READOUT_Y)),
              std::pair(1, std::string()));

    script.answerBox(ui::IDOK);
    click(readoutPanel, READOUT_ZERO_Y);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "WHERE Y was refused by the controller (:N -1): the zero of Y was not set."});

    silence();
    script.clear();
    ASSERT_TRUE(pumpUntilABox());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"No reply from the controller: the read-out has stopped.\n"
                                                   "Switch Read-out on to start it again."});
    int enabled = 1;
    GetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(std::pair(enabled, intVal(readoutPanel, READOUT_POWER)), std::pair(0, 0));
    EXPECT_EQ(std::pair(dimmed(readoutPanel, READOUT_X), dimmed(readoutPanel, READOUT_Y)), std::pair(1, 1));
    // X was read before the controller fell silent, and is no reading now.
    EXPECT_EQ(std::pair(shown(readoutPanel, READOUT_X), shown(readoutPanel, READOUT_Y)),
              std::pair(std::string(), std::string()));
    sim.clearTranscript();
    ui::test::pump();
    EXPECT_TRUE(lines().empty());
}

TEST_F(RobotTabTest, SheetsLookRight) {
    for (int sheet : {ROBOT_SHEET, READOUT_SHEET}) {
        panel::test::chooseTab(mainPanel, tabCtrl, sheet);
        std::string png = std::string(OPSDECK_BUILD) + "/tab_" + std::to_string(sheet) + ".png";
        EXPECT_TRUE(panel::test::grab(mainPanel, png)) << sheet;
    }
}

} // namespace
