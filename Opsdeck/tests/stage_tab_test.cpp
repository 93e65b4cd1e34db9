// The Stage and Piezo sheets against the simulated controller: the
// nosepiece lines, the X/Y position read and stored, the slide loader's
// alternating lines, the piezo output and its stored set-points.
#include "OpsdeckTabs.h"
#include "opsdeck_fixture.h"

using namespace std::string_literals;

namespace {

constexpr int NOSEPIECE = 17; // in the workcell profile

struct StageTabTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        slide_toggle = 1;
        goOnline();
    }
    void press(int panel, int control) { click(panel, control); }
    std::string label(int control) {
        char text[32] = "";
        GetCtrlAttribute(stagePanel, control, ATTR_LABEL_TEXT, text);
        return text;
    }
    int piezoOutput() {
        return sim.edit([](sim::Controller &c) { return c.module(11)->outputs; });
    }
};

TEST_F(StageTabTest, NosepieceGoesAndHomes) {
    SetCtrlVal(stagePanel, STAGE_NOSE_MODULE, NOSEPIECE);
    SetCtrlVal(stagePanel, STAGE_NOSE_POSITION, 4);
    press(stagePanel, STAGE_NOSE_GO);
    EXPECT_TRUE(waitReceived({NOSEPIECE, 39, 1, 4, ':'}));
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(NOSEPIECE)->position; }), 4);
    press(stagePanel, STAGE_NOSE_HOME);
    EXPECT_TRUE(waitReceived({NOSEPIECE, 38, ':'}));
    EXPECT_EQ(runList(), (std::vector<std::string>{"!17 39 1 4", "!17 38"}));
}

TEST_F(StageTabTest, XYReadAndStored) {
    sim.edit([](sim::Controller &c) {
        c.module(1)->position = -5;
        c.module(2)->position = 12;
    });
    press(stagePanel, STAGE_GET_XY);
    EXPECT_EQ(intVal(stagePanel, STAGE_X), -5);
    EXPECT_EQ(intVal(stagePanel, STAGE_Y), 12);
    EXPECT_TRUE(lines().empty()); // frames, not lines
    press(stagePanel, STAGE_STORE_XY);
    EXPECT_EQ(runList(), (std::vector<std::string>{"MOVE X=-5 Y=12 "}));
}

// A position that did not come shows none, Get XY says which, and Store XY
// refuses it by name; the axis after a silent one is not asked.
TEST_F(StageTabTest, APositionNotReadIsNeverStored) {
    sim.edit([](sim::Controller &c) {
        c.module(1)->position = 7;
        c.removeModule(2);
    });
    script.answerBox(ui::IDOK);
    click(stagePanel, STAGE_GET_XY);
    EXPECT_EQ(std::pair(shown(stagePanel, STAGE_X), shown(stagePanel, STAGE_Y)), std::pair("7"s, ""s));
    script.answerBox(ui::IDOK);
    click(stagePanel, STAGE_STORE_XY);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "The Y position got no answer from module 2.",
                              "Y was not read from the controller: nothing was added to the run list."}));

    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1));
    sim.clearTranscript();
    script.clear();
    script.answerBox(ui::IDOK);
    click(stagePanel, STAGE_GET_XY);
    EXPECT_EQ(received(), (std::vector<Bytes>{{1, 'a', 3}})); // Y not asked
    EXPECT_EQ(std::pair(shown(stagePanel, STAGE_X), shown(stagePanel, STAGE_Y)), std::pair(""s, ""s));
    script.answerBox(ui::IDOK);
    click(stagePanel, STAGE_STORE_XY);
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{
                  "The X position got no answer from module 1.",
                  "X and Y were not read from the controller: nothing was added to the run list."}));
    EXPECT_TRUE(runList().empty());

    // Read again, both are stored.
    sim.clearFaults();
    sim.addModule(2, "motor");
    click(stagePanel, STAGE_GET_XY);
    click(stagePanel, STAGE_STORE_XY);
    EXPECT_EQ(runList(), (std::vector<std::string>{"MOVE X=7 Y=0 "}));
}

TEST_F(StageTabTest, SlideLoaderAlternatesGetAndPut) {
    SetCtrlVal(stagePanel, STAGE_SLIDE_FIRST, 2);
    SetCtrlVal(stagePanel, STAGE_SLOT, 24);
    EXPECT_EQ(label(STAGE_PUT_GET), "GET");
    press(stagePanel, STAGE_PUT_GET);
    EXPECT_EQ(label(STAGE_PUT_GET), "PUT");
    press(stagePanel, STAGE_PUT_GET);
    EXPECT_EQ(intVal(stagePanel, STAGE_SLOT), 25);
    press(stagePanel, STAGE_PUT_GET);
    press(stagePanel, STAGE_PUT_GET);
    EXPECT_EQ(intVal(stagePanel, STAGE_SLOT), 25);
    press(stagePanel, STAGE_UNLOAD);
    EXPECT_EQ(label(STAGE_PUT_GET), "PUT");
    press(stagePanel, STAGE_PUT_GET);
    EXPECT_EQ(runList(), (std::vector<std::string>{"SLGET 2 24", "SLPUT 2 24", "SLGET 2 25", "SLPUT 2 25",
                                                   "SLUNLOAD ", "SLPUT 2 25"}));
    EXPECT_EQ(label(STAGE_PUT_GET), "GET");
    EXPECT_TRUE(lines().empty());
}

TEST_F(StageTabTest, PiezoOutputAndStoredSetPoints) {
    // Saved before any change: the set-point's initial value.
    press(piezoPanel, PIEZO_SAVE_2);
    EXPECT_EQ(intVal(piezoPanel, PIEZO_STORED_2), 0);
    enter(piezoPanel, PIEZO_SET_POINT, "120");
    EXPECT_TRUE(waitReceived({11, '>', 120, ':'}));
    press(piezoPanel, PIEZO_SAVE_1);
    enter(piezoPanel, PIEZO_SET_POINT, "40");
    EXPECT_TRUE(waitReceived({11, '>', 40, ':'}));
    sim.clearTranscript();
    press(piezoPanel, PIEZO_GO_1);
    EXPECT_TRUE(waitReceived({11, '>', 120, ':'}));
    EXPECT_EQ(piezoOutput(), 120);
    EXPECT_EQ(intVal(piezoPanel, PIEZO_SET_POINT), 40);
    // Only the low byte reaches the module, where the count stands.
    set_piezo_output(0, 0x13A);
    EXPECT_TRUE(waitReceived({11, '>', ':', ':'}));
    EXPECT_EQ(piezoOutput(), ':');
}

// The piezo frame has no reply of its own: a busy query after it finds a
// module that is not there, and a closed link sends nothing; both say so.
TEST_F(StageTabTest, PiezoGoSaysWhenTheModuleDidNotTakeIt) {
    kyv_timeouts.value = 0.1;
    SetCtrlVal(piezoPanel, PIEZO_STORED_1, 120);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 11));
    script.answerBox(ui::IDOK);
    click(piezoPanel, PIEZO_GO_1);
    EXPECT_EQ(received(), (std::vector<Bytes>{{11, '>', 120, ':'}, {11, '?', ':'}}));
    sim.clearTranscript();
    run_mode = 1; // mute
    script.answerBox(ui::IDOK);
    click(piezoPanel, PIEZO_GO_2);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Go 1: the piezo module (module 11) gave no answer.",
                                                    "Go 2 was not sent: the controller is not online."}));
}

TEST_F(StageTabTest, SheetsLookRight) {
    for (int sheet : {1, 2, 3, 6, 7}) {
        panel::test::chooseTab(mainPanel, tabCtrl, sheet);
        std::string png = std::string(OPSDECK_BUILD) + "/tab_" + std::to_string(sheet) + ".png";
        EXPECT_TRUE(panel::test::grab(mainPanel, png)) << sheet;
    }
}

} // namespace
