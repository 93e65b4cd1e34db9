// The rotation sheet against the simulated controller (good and failed
// position queries) and the serial settings panel on pseudo-terminals of
// its own (open, reopen, read, time-out, its messages).
#include "K3_comm.h"
#include "OpsdeckTabs.h"
#include "opsdeck_fixture.h"

#include "panel/rs232.h"
#include "sim/faults.h"

#include <QWidget>
#include <fcntl.h>
#include <numbers>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr int ROTATION_SHEET = 8;

struct RotationTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        rotation_reset();
        goOnline();
    }
    void press(int control) { click(rotationPanel, control); }
    void at(int x, int y, int b) {
        sim.edit([&](sim::Controller &c) {
            c.module(1)->position = x;
            c.module(2)->position = y;
            c.module(3)->position = b;
        });
    }
    double bChange() {
        double v = 0;
        GetCtrlVal(rotationPanel, ROTATION_B_CHANGE, &v);
        return v;
    }
};

TEST_F(RotationTest, AQuarterTurnOfBTurnsTheStagePosition) {
    at(1000, 0, 15000);
    press(ROTATION_READ);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WHERE B", "WHERE X", "WHERE Y", "MOVE X=0 Y=1000 "}));
    EXPECT_DOUBLE_EQ(bChange(), 15000);
    EXPECT_EQ(intVal(rotationPanel, ROTATION_BUSY), 0);
    // An eighth of a turn more: truncated toward zero.
    at(1000, 0, 22500);
    sim.clearTranscript();
    press(ROTATION_READ);
    EXPECT_EQ(lines().back(), "MOVE X=707 Y=707 ");
    // The auto switch runs the correction on the timer's ticks (the test's
    // own, at an hour's interval no real one comes).
    SetCtrlAttribute(rotationPanel, ROTATION_TIMER, ATTR_INTERVAL, 3600.0);
    press(ROTATION_AUTO);
    int enabled = 0;
    GetCtrlAttribute(rotationPanel, ROTATION_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    at(0, -500, 22500 + 30000);
    sim.clearTranscript();
    panel::test::tick(rotationPanel, ROTATION_TIMER);
    EXPECT_EQ(lines().back(), "MOVE X=0 Y=500 ");
    sim.clearTranscript();
    press(ROTATION_ZERO);
    press(ROTATION_RESET);
    EXPECT_EQ(lines(), (std::vector<std::string>{"HERE X=0 Y=0", "HERE B=0"}));
}

// A correction that cannot be made sends no move, says why once, and
// leaves B's turn to the next correction.
TEST_F(RotationTest, AFailedCorrectionSaysWhichStepFailed) {
    kyv_timeouts.line = REPLY_TIME_OUT;
    at(1000, 0, 15000);
    struct Case {
        sim::FaultKind kind;
        const char *line;
        std::vector<std::string> sent;
        std::string message;
    } cases[] = {
        {sim::FaultKind::Refuse,
         "WHERE Y",
         {"WHERE B", "WHERE X", "WHERE Y"},
         "WHERE Y was refused by the controller (:N -1): no correction was made."},
        {sim::FaultKind::Silence,
         "WHERE B",
         {"WHERE B"},
         "WHERE B got no reply from the controller: no correction was made."},
        {sim::FaultKind::Silence,
         "MOVE",
         {"WHERE B", "WHERE X", "WHERE Y", "MOVE X=0 Y=1000 "},
         "MOVE X=0 Y=1000 got no reply from the controller: the stage may not have moved."},
        {sim::FaultKind::Refuse,
         "HERE B",
         {"HERE B=0"},
         "HERE B=0 was refused by the controller (:N -1): B was not zeroed."},
    };
    for (const auto &c : cases) {
        sim.clearFaults();
        sim.clearTranscript();
        script.clear();
        sim.addFault(sim::Fault::onLine(c.kind, c.line));
        script.answerBox(ui::IDOK);
        click(rotationPanel, c.sent[0] == "HERE B=0" ? ROTATION_RESET : ROTATION_READ);
        EXPECT_EQ(lines(), c.sent) << c.message;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(intVal(rotationPanel, ROTATION_BUSY), 0);
    }
    // None of them counted B's turn as made up.
    sim.clearFaults();
    at(1000, 0, 15000);
    sim.clearTranscript();
    click(rotationPanel, ROTATION_READ);
    EXPECT_EQ(lines().back(), "MOVE X=0 Y=1000 ");
}

// Zero B makes B's zero the place the next turn counts from: a correction
// right after it has nothing to turn.
TEST_F(RotationTest, ZeroBThenCorrectSendsNoMove) {
    at(1000, 0, 15000);
    click(rotationPanel, ROTATION_READ);
    ASSERT_EQ(lines().back(), "MOVE X=0 Y=1000 ");
    click(rotationPanel, ROTATION_RESET);
    sim.clearTranscript();
    click(rotationPanel, ROTATION_READ);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WHERE B", "WHERE X", "WHERE Y"}));
    EXPECT_DOUBLE_EQ(bChange(), 0);
    EXPECT_TRUE(script.boxes().empty());
}

// A turned position beyond the controller's range is refused, not cut.
TEST_F(RotationTest, ACorrectionOutOfRangeIsRefused) {
    at(2000000000, 2000000000, 7500); // an eighth of a turn: y = 2.83e9
    script.answerBox(ui::IDOK);
    click(rotationPanel, ROTATION_READ);
    EXPECT_EQ(lines(), (std::vector<std::string>{"WHERE B", "WHERE X", "WHERE Y"}));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"X=2000000000 Y=2000000000 turned through 7500 counts of B lies "
                                       "outside the controller's position range: no move was sent."});
    int x = -2147483647 - 1, y = 0;
    EXPECT_TRUE(compute_offs(0, &x, &y));
    EXPECT_EQ(x, -2147483647 - 1);
    EXPECT_FALSE(compute_offs(std::numbers::pi, &x, &y));
    EXPECT_EQ(x, -2147483647 - 1);
}

// The automatic correction stops at the first failure and says so once.
TEST_F(RotationTest, AutomaticCorrectionStopsWhenTheControllerFallsSilent) {
    SetCtrlAttribute(rotationPanel, ROTATION_TIMER, ATTR_INTERVAL, 0.01);
    click(rotationPanel, ROTATION_AUTO);
    silence();
    ASSERT_TRUE(pumpUntilABox());
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"WHERE B got no reply from the controller: no correction was "
                                       "made.\nThe automatic correction has stopped; switch "
                                       "Automatic on to start it again."});
    int enabled = 1;
    GetCtrlAttribute(rotationPanel, ROTATION_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(std::pair(enabled, intVal(rotationPanel, ROTATION_AUTO)), std::pair(0, 0));
    sim.clearTranscript();
    panel::test::tick(rotationPanel, ROTATION_TIMER);
    EXPECT_TRUE(lines().empty());
}

// B's change is a read-out: the user's keys change nothing in it.
TEST_F(RotationTest, BChangeTakesNoInput) {
    at(0, 0, 15000);
    click(rotationPanel, ROTATION_READ);
    ui::Window &sheet = *panel::test::window(rotationPanel);
    ui::test::type(sheet, ROTATION_B_CHANGE, "25");
    ui::test::pressKey(sheet, ui::VK_RETURN);
    EXPECT_EQ(bChange(), 15000);
}

// B's turn shows nothing until B was read, and nothing once a read of B failed.
TEST_F(RotationTest, BChangeShowsNothingNotRead) {
    EXPECT_EQ(shown(rotationPanel, ROTATION_B_CHANGE), "");
    at(0, 0, 15000);
    click(rotationPanel, ROTATION_READ);
    EXPECT_EQ(shown(rotationPanel, ROTATION_B_CHANGE), std::to_string(15000.0));
    kyv_timeouts.line = REPLY_TIME_OUT;
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "WHERE B"));
    script.answerBox(ui::IDOK);
    click(rotationPanel, ROTATION_READ);
    EXPECT_EQ(shown(rotationPanel, ROTATION_B_CHANGE), "");
    EXPECT_EQ(unknown(rotationPanel, ROTATION_B_CHANGE), 1);
}

TEST_F(RotationTest, SheetLooksRight) {
    panel::test::chooseTab(mainPanel, tabCtrl, ROTATION_SHEET);
    EXPECT_TRUE(panel::test::grab(mainPanel, std::string(OPSDECK_BUILD) + "/tab_8.png"));
}

// A pseudo-terminal that COMn names: the test writes at its far end.
struct Pty {
    int master = -1, slave = -1;
    Pty(int n) {
        char name[256];
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        setenv(("QIV_COM" + std::to_string(n)).c_str(), name, 1);
    }
    ~Pty() {
        close(master);
        close(slave);
    }
};

struct CommPanelTest : OpsdeckTest {
    Pty com3{3}, com4{4};
    void SetUp() override {
        OpsdeckTest::SetUp();
        comport = 0, baudrate = 9600, parity = 0, databits = 8, stopbits = 2, inputq = 128, outputq = 128;
        port_open = 0, RS232Error = 0, comm_timeout = 0;
        start();
    }
    void TearDown() override {
        if (port_open)
            CloseCom(comport);
        OpsdeckTest::TearDown();
    }
    void press(int control) { click(k3_comm_panel(), control); }
    // Opens the panel and chooses the port COMn from the ring.
    void openWith(int n) {
        K3_comm_config();
        ASSERT_GT(k3_comm_panel(), 0);
        choose(k3_comm_panel(), COMM_PORT, n - 1);
    }
    std::string lastBox() { return script.boxes().empty() ? "" : script.boxes().back().text; }
};

TEST_F(CommPanelTest, OpensReadsAndReopensItsPort) {
    openWith(3);
    press(COMM_CLOSE);
    EXPECT_EQ(k3_comm_panel(), 0); // discarded
    ASSERT_EQ(port_open, 1);
    EXPECT_EQ(comport, 3);
    EXPECT_EQ(std::make_tuple(baudrate, parity, databits, stopbits), std::make_tuple(9600, 0, 8, 2));
    ASSERT_EQ(write(com3.master, "OK 42", 5), 5);
    ASSERT_EQ(WaitInQLen(3, 5, 5.0), 5);
    // The second opening shows the settings in force.
    K3_comm_config();
    int index = -1;
    GetCtrlIndex(k3_comm_panel(), COMM_PORT, &index);
    EXPECT_EQ(index, 2);
    press(COMM_READ);
    EXPECT_EQ(text(k3_comm_panel(), COMM_RECEIVED), "OK 42");
    // Another port: the first is closed before the second opens.
    choose(k3_comm_panel(), COMM_PORT, 3);
    choose(k3_comm_panel(), COMM_BAUD, 4); // 19200
    press(COMM_CLOSE);
    EXPECT_EQ(std::make_pair(comport, baudrate), std::make_pair(4, 19200));
    EXPECT_EQ(GetInQLen(3), RS232_ERR_NOT_OPEN);
    EXPECT_EQ(GetInQLen(4), 0);
    EXPECT_TRUE(script.boxes().empty());
    // Quit closes the port (no loop runs here to end).
    K3_comm_config();
    press(COMM_QUIT);
    EXPECT_EQ(port_open, 0);
    EXPECT_EQ(GetInQLen(4), RS232_ERR_NOT_OPEN);
    script.answerBox(ui::IDOK);
    panel::test::rightClick(k3_comm_panel(), COMM_QUIT);
    EXPECT_EQ(script.boxes().back().caption, "Quit Help");
    DiscardPanel(k3_comm_panel());
}

TEST_F(CommPanelTest, ReadTimesOutAndErrorsAreTold) {
    comm_timeout = 0.05;
    openWith(3);
    press(COMM_CLOSE);
    ASSERT_EQ(port_open, 1);
    K3_comm_config();
    script.answerBox(ui::IDOK);
    press(COMM_READ); // nothing comes
    EXPECT_EQ(lastBox().rfind("Timeout error.", 0), 0u) << lastBox();
    // A port that does not exist.
    choose(k3_comm_panel(), COMM_PORT, 1);
    script.answerBox(ui::IDOK);
    press(COMM_CLOSE);
    EXPECT_EQ(lastBox(), "Invalid port number (must be in the range 1 to 8).");
    EXPECT_EQ(port_open, 0);
    EXPECT_EQ(GetInQLen(3), RS232_ERR_NOT_OPEN);
    struct Case {
        int code;
        const char *text;
    } cases[] = {{0, "No errors."},
                 {-3, "No port is open.\nCheck COM Port setting in Configure."},
                 {-5, "<RS232 error number -5"}};
    for (const auto &c : cases) {
        RS232Error = c.code;
        script.answerBox(ui::IDOK);
        DisplayRS232Error();
        EXPECT_EQ(lastBox(), c.text);
    }
    size_t shown = script.boxes().size();
    RS232Error = 5;
    DisplayRS232Error();
    EXPECT_EQ(script.boxes().size(), shown);
    script.answerBox(ui::IDOK);
    DisplayComStatus(0);
    EXPECT_EQ(lastBox(), "No status bits are set.");
    script.answerBox(ui::IDOK);
    DisplayComStatus(0x0011);
    EXPECT_EQ(lastBox(), "Input lost: Input queue filled and characters were lost.\nParity error.\n");
}

TEST_F(CommPanelTest, TheControllersLinkIsNotTakenOver) {
    send("*com 1");
    ASSERT_EQ(run_mode, RUN_MODE_ONLINE);
    openWith(1);
    script.answerBox(ui::IDOK);
    press(COMM_CLOSE);
    EXPECT_EQ(lastBox(), "COM1 is the controller's link.\nChoose another port.");
    EXPECT_EQ(port_open, 0);
    send("WHERE X");
    EXPECT_EQ(Ovrix_Reply_Status, REPLY_ACCEPTED);
}

// One serial settings panel at a time: pressing "Serial settings..." again
// brings the open one to the front.
TEST_F(CommPanelTest, ASecondPressBringsTheOnePanelToTheFront) {
    click(setupPanel, SETUP_SERIAL);
    int first = k3_comm_panel();
    ASSERT_GT(first, 0);
    SetActivePanel(mainPanel);
    click(setupPanel, SETUP_SERIAL);
    EXPECT_EQ(k3_comm_panel(), first);
    EXPECT_EQ(GetActivePanel(), first);
    int shown = 0;
    for (ui::Window *w : ui::test::topLevelWindows())
        shown += w->widget()->isVisible() && w->widget()->windowTitle() == "Serial Settings";
    EXPECT_EQ(shown, 1);
    DiscardPanel(first);
}

TEST_F(CommPanelTest, PanelLooksRight) {
    K3_comm_config();
    EXPECT_TRUE(panel::test::grab(k3_comm_panel(), std::string(OPSDECK_BUILD) + "/k3_comm.png"));
    DiscardPanel(k3_comm_panel());
}

} // namespace
