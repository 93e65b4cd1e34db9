// The Setup and Joystick sheets against the simulated controller: an
// axis's settings shown, set and added to the run list; the joystick's
// directions; the slide handler's steps, its Z table and the save of its
// registers, with failed queries never written back.
#include "OpsdeckTabs.h"
#include "opsdeck_fixture.h"

#include "ovx_file.h"

namespace {

// Every test starts online through goOnline, so the Setup and Joystick sheets talk to the
// simulated controller from the first click.
struct SetupTabTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        goOnline();
    }
    void chooseAxis(int n) { choose(setupPanel, SETUP_AXIS, n); }
    // The step goes into JOY_SLIDE_STEP before the click, because the Teach handler acts on
    // whatever step that field holds.
    void teach(int step) {
        enter(joystickPanel, JOY_SLIDE_STEP, std::to_string(step));
        click(joystickPanel, JOY_TEACH);
    }
    // Reads a register straight from the simulated controller's table, without going through the
    // link.
    int32_t reg(const std::string &name) {
        return sim.edit([&](sim::Controller &c) { return c.axes.values[name]; });
    }
    // The controller then refuses a received line that matches `line`, such as "ACCEL" for "ACCEL
    // Z" or "READ Z7".
    void refuse(const std::string &line) { sim.addFault(sim::Fault::onLine(sim::FaultKind::Refuse, line)); }
};

TEST_F(SetupTabTest, ChoosingAnAxisShowsItsSettings) {
    // Nothing read yet: no settings shown.
    EXPECT_EQ(std::pair(shown(setupPanel, SETUP_SPEED), shown(setupPanel, SETUP_ACCEL)),
              std::pair(std::string(), std::string()));
    // Module 4 is axis R, so choosing index 4 below queries "SPEED R" and then "ACCEL R".
    sim.edit([](sim::Controller &c) {
        c.module(4)->speed = 2000;
        c.module(4)->accel = 10;
    });
    chooseAxis(4);
    EXPECT_EQ(lines(), (std::vector<std::string>{"SPEED R", "ACCEL R"}));
    EXPECT_EQ(intVal(setupPanel, SETUP_ACCEL), 10);
    EXPECT_EQ(intVal(setupPanel, SETUP_SPEED), 2000);
    // The module name is shown with a trailing space.
    EXPECT_EQ(text(setupPanel, SETUP_MODULE), "VRAK ");
    EXPECT_EQ(text(setupPanel, SETUP_VERSION), module[4].version);
    for (int c : {SETUP_MODULE, SETUP_VERSION, SETUP_ACCEL, SETUP_SPEED})
        EXPECT_EQ(dimmed(setupPanel, c), 0) << c;

    // Index 0 dims the fields, sends nothing and shows none of axis R's.
    sim.clearTranscript();
    // Index 0 is "no axis": the fields are dimmed and emptied rather than left holding axis R's
    // values.
    chooseAxis(0);
    EXPECT_TRUE(lines().empty());
    for (int c : {SETUP_MODULE, SETUP_VERSION, SETUP_ACCEL, SETUP_SPEED}) {
        EXPECT_EQ(dimmed(setupPanel, c), 1) << c;
        EXPECT_EQ(shown(setupPanel, c), "") << c;
    }

    // A refused query shows the axis's module, and neither setting.
    chooseAxis(4);
    // The fault is armed while axis R is shown. The refused ACCEL for axis Z must then leave both
    // fields empty and flagged unknown, not keep R's numbers.
    refuse("ACCEL");
    chooseAxis(6);
    EXPECT_EQ(text(setupPanel, SETUP_VERSION), module[6].version);
    for (int c : {SETUP_ACCEL, SETUP_SPEED}) {
        EXPECT_EQ(unknown(setupPanel, c), 1) << c;
        EXPECT_EQ(shown(setupPanel, c), "") << c;
    }
}

TEST_F(SetupTabTest, SettingAndAddingAnAxis) {
    chooseAxis(6);
    // The transcript is cleared after the speed entry, yet both lines appear below. Entering the
    // acceleration therefore sends both settings, speed first.
    enter(setupPanel, SETUP_SPEED, "5000");
    sim.clearTranscript();
    enter(setupPanel, SETUP_ACCEL, "20");
    EXPECT_EQ(lines(), (std::vector<std::string>{"SPEED Z=5000", "ACCEL Z=20"}));
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(6)->speed; }), 5000u);

    setRunList({"first"});
    sim.clearTranscript();
    // Save appends the two setting lines after the existing "first" and sends nothing to the
    // controller.
    click(setupPanel, SETUP_SAVE);
    EXPECT_EQ(runList(), (std::vector<std::string>{"first", "SPEED Z=5000", "ACCEL Z=20"}));
    EXPECT_TRUE(lines().empty());
}

// Speed and acceleration that were not read for the chosen axis are never
// added under its letter, whatever the fields still show.
TEST_F(SetupTabTest, SettingsNotReadAreNeverAdded) {
    // The Silence case waits out one line time-out of REPLY_TIME_OUT seconds before the read
    // counts as failed.
    kyv_timeouts.line = REPLY_TIME_OUT;
    ui::Window &sheet = *panel::test::window(setupPanel);
    showSheet(setupPanel);
    struct Case {
        int axis;
        sim::FaultKind kind;
        const char *line;
        std::string message;
    } cases[] = {
        {6, sim::FaultKind::Refuse, "ACCEL",
         "The speed and acceleration of axis Z were not read from the controller: nothing was added to the "
         "run "
         "list."},
        {2, sim::FaultKind::Silence, "SPEED",
         "The speed and acceleration of axis Y were not read from the controller: nothing was added to the "
         "run "
         "list."},
        {0, sim::FaultKind::Refuse, "-", "No axis is chosen: nothing was added to the run list."},
    };
    setRunList({"first"});
    for (const auto &c : cases) {
        sim.clearFaults();
        script.clear();
        // Axis 1 is read without faults first, so the fields hold real values that the failing
        // choice must discard.
        ui::test::choose(sheet, SETUP_AXIS, 1); // read well first
        sim.addFault(sim::Fault::onLine(c.kind, c.line));
        // For index 0 nothing is sent, so the "-" fault never fires; the message instead comes
        // from no axis being chosen.
        ui::test::choose(sheet, SETUP_AXIS, c.axis);
        EXPECT_EQ(shown(setupPanel, SETUP_SPEED), "") << c.axis;
        script.answerBox(ui::IDOK);
        click(setupPanel, SETUP_SAVE);
        // Exactly one box: the refusal names the axis letter, or says that no axis is chosen.
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(runList(), std::vector<std::string>{"first"});
    }
}

TEST_F(SetupTabTest, JoystickDirections) {
    // Each flip sends all directions as the switches show them.
    click(joystickPanel, JOY_R);
    // All switches start at +; flipping R sends the whole direction set with R- and a trailing
    // space.
    EXPECT_EQ(lines(), (std::vector<std::string>{"JOYSTICK X+ Y+ C+ R- T+ Z+ "}));
    sim.clearTranscript();
    click(joystickPanel, JOY_Z);
    // The second flip keeps R- from the first, since each line reflects every switch's current
    // state.
    EXPECT_EQ(lines(), (std::vector<std::string>{"JOYSTICK X+ Y+ C+ R- T+ Z- "}));
}

TEST_F(SetupTabTest, SlideStepsTeachAndGo) {
    sim.edit([](sim::Controller &c) {
        c.module(1)->position = 11;
        c.module(2)->position = -22;
        c.module(3)->position = 33;
        c.module(4)->position = 44;
    });
    // Step 1 teaches X, Y and B (modules 1 to 3): for each it sends a WHERE and then writes the
    // answer into register <axis>1.
    teach(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WHERE X", "WRITE X1=11", "WHERE Y", "WRITE Y1=-22",
                                                 "WHERE B", "WRITE B1=33"}));
    // Step 6 stores module 4's position, 44, into R0.
    teach(6);
    EXPECT_EQ(reg("R0"), 44);
    // Step 11 writes the sheet's JOY_Z26 value, not a position.
    enter(joystickPanel, JOY_Z26, "77");
    teach(11);
    EXPECT_EQ(reg("Z26"), 77);

    sim.clearTranscript();
    enter(joystickPanel, JOY_SLIDE_STEP, "2");
    // Go for step 2 sends one MOVE naming the step-2 register of each axis.
    click(joystickPanel, JOY_GO);
    EXPECT_EQ(lines(), (std::vector<std::string>{"MOVE X2 Y2 B2"}));

    // Step 11 reads Z26 into the sheet.
    sim.edit([](sim::Controller &c) { c.axes.values["Z26"] = 5; });
    SlideZ_Go(11);
    EXPECT_EQ(intVal(joystickPanel, JOY_Z26), 5);

    // Steps out of range send nothing.
    sim.clearTranscript();
    // Steps 0 and 13 are out of range. Both return 1 without sending a line or showing a box.
    EXPECT_EQ(SlideZ_Teach(0), 1);
    EXPECT_EQ(SlideZ_Go(13), 1);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(script.boxes().empty());
}

// A Teach or Go press stops at the first line that does not reach the
// controller (refused, unanswered, or not sent at all) and says which one,
// once; nothing after it is sent.
TEST_F(SetupTabTest, EachSlideStepSaysWhichLineFailed) {
    kyv_timeouts.line = REPLY_TIME_OUT;
    sim.edit([](sim::Controller &c) {
        c.module(1)->position = 11;
        c.module(6)->position = 3400;
        c.axes.values["Z1"] = 1000;
        c.axes.values["Z26"] = 5;
    });
    // The sheet holds 9 while the controller's Z26 is 5. After the refused READ Z26 at Go step 11,
    // the field must still show 9.
    SetCtrlVal(joystickPanel, JOY_Z26, 9);
    // MUTE means not online: run_mode 1 with no fault armed, so nothing is sent at all.
    enum Kind { REFUSE, SILENCE, MUTE };
    struct Case {
        int button, step;
        Kind kind;
        const char *line;
        std::vector<std::string> sent;
        std::string message;
    } cases[] = {
        {JOY_TEACH,
         1,
         REFUSE,
         "WHERE Y",
         {"WHERE X", "WRITE X1=11", "WHERE Y"},
         "WHERE Y was refused by the controller (:N -1): Y1 was not taught."},
        {JOY_TEACH,
         1,
         SILENCE,
         "WRITE X1",
         {"WHERE X", "WRITE X1=11"},
         "WRITE X1=11 got no reply from the controller: X1 was not taught."},
        {JOY_TEACH,
         4,
         REFUSE,
         "READ Z1",
         {"WHERE Z", "READ Z1"},
         "READ Z1 was refused by the controller (:N -1): the Z table was not taught."},
        {JOY_TEACH,
         4,
         SILENCE,
         "WRITE Z3",
         {"WHERE Z", "READ Z1", "WRITE Z2=1100", "WRITE Z3=1200"},
         "WRITE Z3=1200 got no reply from the controller: Z3 to Z25 were not taught."},
        {JOY_TEACH,
         11,
         REFUSE,
         "WRITE Z26",
         {"WRITE Z26=9"},
         "WRITE Z26=9 was refused by the controller (:N -1): Z26 was not taught."},
        {JOY_GO,
         3,
         SILENCE,
         "MOVE",
         {"MOVE Z1"},
         "MOVE Z1 got no reply from the controller: the slide handler did not move."},
        {JOY_GO,
         11,
         REFUSE,
         "READ Z26",
         {"READ Z26"},
         "READ Z26 was refused by the controller (:N -1): Z26 was not read."},
        {JOY_TEACH,
         3,
         MUTE,
         "",
         {},
         "WHERE Z was not sent: the controller is not online: Z1 was not taught."},
        {JOY_GO,
         5,
         MUTE,
         "",
         {},
         "MOVE R1 was not sent: the controller is not online: the slide handler did not move."},
    };
    for (const auto &c : cases) {
        sim.clearFaults();
        sim.clearTranscript();
        script.clear();
        // Only RUN_MODE_ONLINE lets lines reach the controller.
        run_mode = c.kind == MUTE ? 1 : RUN_MODE_ONLINE;
        if (c.kind != MUTE)
            sim.addFault(sim::Fault::onLine(
                c.kind == REFUSE ? sim::FaultKind::Refuse : sim::FaultKind::Silence, c.line));
        SetCtrlVal(joystickPanel, JOY_SLIDE_STEP, c.step);
        script.answerBox(ui::IDOK);
        click(joystickPanel, c.button);
        EXPECT_EQ(lines(), c.sent) << c.message;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(intVal(joystickPanel, JOY_Z26), 9);
}

// Each Zn is Z1 + (n-1)*((bottom-Z1)/24), with integer division. Worked cases: (3400-1000)/24 =
// 100, so Z2=1100 and Z25=3400. (3410-1000)/24 truncates 100.4 to 100, so Z25 is again 3400.
// (990-1000)/24 truncates to 0, so every Zn is 1000. (-200-1000)/24 = -50, so Z2=950 and Z25=-200.
TEST_F(SetupTabTest, ZTable) {
    struct Case {
        int z1, bottom, z2, z25;
    } cases[] = {
        {1000, 3400, 1100, 3400}, {1000, 3410, 1100, 3400}, {1000, 990, 1000, 1000}, {1000, -200, 950, -200}};
    for (const auto &c : cases) {
        sim.edit([&](sim::Controller &k) {
            k.axes.values["Z1"] = c.z1;
            k.module(6)->position = c.bottom;
        });
        sim.clearTranscript();
        SlideZ_Teach(4);
        // 26 lines: WHERE Z, READ Z1, then the 24 writes from Z2 to Z25.
        ASSERT_EQ(lines().size(), 26u) << c.bottom;
        EXPECT_EQ(lines()[2], "WRITE Z2=" + std::to_string(c.z2));
        EXPECT_EQ(reg("Z25"), c.z25) << c.bottom;
    }
}

TEST_F(SetupTabTest, SavingTheSlideHandlerSetup) {
    sim.edit([](sim::Controller &c) {
        c.axes.values["R99"] = -4;
        c.axes.values["Z25"] = 2500;
    });
    setRunList({"HOME"});
    std::string path = dir + "/setup.ovx";
    script.answerFile(path);
    click(joystickPanel, JOY_SAVE_SETUP);
    auto list = runList();
    // "HOME" followed by 43 register writes. X0 comes first, R99 is the thirteenth write, and Z25
    // is the last.
    ASSERT_EQ(list.size(), 44u);
    EXPECT_EQ(list[1], "WRITE X0=0");
    EXPECT_EQ(list[13], "WRITE R99=-4");
    EXPECT_EQ(list[43], "WRITE Z25=2500");
    // The register reads go out with a trailing space, unlike the writes.
    EXPECT_EQ(lines()[0], "READ X0 ");
    std::vector<std::string> saved;
    std::string error;
    ASSERT_TRUE(ovx_read(path, saved, error)) << error;
    // The saved file holds the whole run list, including the "HOME" line that was there before.
    EXPECT_EQ(saved, list);

    // One register without a value: nothing appended, nothing saved.
    refuse("READ Z7");
    // The file is removed first, so its absence afterwards proves that the failed save wrote
    // nothing.
    std::filesystem::remove(path);
    script.answerBox(ui::IDOK);
    click(joystickPanel, JOY_SAVE_SETUP);
    // Still 44 lines: no write lines were appended for the registers that did read well.
    EXPECT_EQ(runList().size(), 44u);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(script.boxes().back().caption, "Save Setup");
    EXPECT_NE(script.boxes().back().text.find("READ Z7"), std::string::npos);
}

} // namespace
