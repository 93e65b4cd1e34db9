// The link lost under the program (the controller's end of the line gone):
// a typed line, the run, a sheet's step and a timer's poll each say that
// nothing went out and why, and the link LED shows the link closed.
#include "opsdeck_fixture.h"

namespace {

const std::string LOST = "link to the controller was lost (Input/output error on the port)";
const std::string REOPEN = "Send *com 1 to open it again.";

struct LostLinkTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        goOnline();
        sim.stop(); // as when the controller's program is killed
    }
    std::string ledLabel() {
        char label[64] = "";
        GetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_LABEL_TEXT, label);
        return label;
    }
    void expectClosed() {
        EXPECT_EQ(run_mode, RUN_MODE_CLOSED);
        EXPECT_EQ(ledLabel(), "CLOSED");
        EXPECT_EQ(intVal(mainPanel, MAIN_LINK_LED), 0);
    }
    // Sends a line with Go and returns the texts of the boxes it brought.
    std::vector<std::string> go(const std::string &line, bool box) {
        script.clear();
        if (box)
            script.answerBox(ui::IDOK);
        send(line);
        return boxTexts();
    }
};

// Every kind of line for the controller finds the link gone, the first one
// included; a keyword line needs no link and says nothing.
TEST_F(LostLinkTest, GoSaysTheLineWasNotSentAndWhy) {
    for (const char *line : {"VER", "!3 71", "!3 97 3", "$hello", "MOVE X=1 "}) {
        std::string sent = line;
        sent.erase(sent.find_last_not_of(' ') + 1);
        EXPECT_EQ(go(line, true),
                  std::vector<std::string>{sent + " was not sent: the " + LOST + ".\n" + REOPEN})
            << line;
        expectClosed();
    }
    EXPECT_EQ(text(runPanel, RUN_STATUS), "");
    EXPECT_TRUE(go("*label here", false).empty());
    EXPECT_EQ(text(runPanel, RUN_STATUS), "LABEL: here ");
}

// The run stops at the line that could not go out and says so; Start does
// not then run the list on as if the controller were there.
TEST_F(LostLinkTest, TheRunStopsAndSaysWhy) {
    setRunList({"VER", "*rem"});
    const std::vector<std::string> told{"The " + LOST + ": the run has stopped.\n" + REOPEN};
    for (int start = 0; start < 2; ++start) {
        script.clear();
        script.answerBox(ui::IDOK);
        click(mainPanel, MAIN_START);
        tick();
        EXPECT_EQ(boxTexts(), told) << start;
        EXPECT_EQ(std::pair(exec_data.state, exec_data.line), std::pair(0, 0)) << start;
        expectClosed();
        tick();
        EXPECT_EQ(boxTexts().size(), 1u);
    }
}

// A poll that talks to the port itself (the joystick buttons) finds the
// failure, closes the link and stops; a sheet's step afterwards says why it
// was not sent.
TEST_F(LostLinkTest, APollClosesTheLinkAndAStepSaysWhy) {
    SetCtrlVal(setupPanel, SETUP_JOYSTICK_BUTTONS, 1);
    script.answerBox(ui::IDOK);
    tick();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"The " + LOST + ": the joystick button poll has stopped.\n" + REOPEN});
    EXPECT_EQ(intVal(setupPanel, SETUP_JOYSTICK_BUTTONS), 0);
    expectClosed();

    script.clear();
    script.answerBox(ui::IDOK);
    click(joystickPanel, JOY_R);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0], "JOYSTICK X+ Y+ C+ R- T+ Z+ was not sent: the " + LOST +
                                 ": the joystick may not drive the axes as switched.\n" + REOPEN);
}

} // namespace
