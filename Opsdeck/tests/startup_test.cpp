// Start-up and module discovery: the panels and tab sheets, the run list
// named on the command line, '*com' online and in mute mode, the module
// table, the firmware question and the tabs dimmed and undimmed.
#include "opsdeck_fixture.h"

#include "panel/rs232.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <sys/stat.h>

#include <fstream>

namespace {

bool tabDimmed(int sheet) {
    int dimmed = -1;
    EasyTab_GetTabAttribute(mainPanel, tabCtrl, sheet, ATTR_EASY_TAB_DIMMED, &dimmed);
    return dimmed == 1;
}

std::string ledLabel() {
    char label[64] = "";
    GetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_LABEL_TEXT, label);
    return label;
}

TEST_F(OpsdeckTest, StartsClosedWithItsSheetsAndTheCommandLineList) {
    // A name longer than 255 characters.
    std::string folder = dir + "/" + std::string(200, 'f');
    std::filesystem::create_directories(folder);
    std::string path = folder + "/a run list with a long name " + std::string(100, 'x') + ".ovx";
    std::ofstream(path) << "cnt 2\r\n*beep 2\r\nVER\r\n";
    start({path, "ignored.ovx"});
    EXPECT_EQ(auto_load_fname, path); // the whole name
    EXPECT_EQ(runList(), (std::vector<std::string>{"*beep 2", "VER"}));
    EXPECT_EQ(exec_data.state, 0); // not started
    EXPECT_EQ(run_mode, RUN_MODE_CLOSED);
    EXPECT_TRUE(received().empty()); // the port stays closed
    for (int sheet :
         {runPanel, setupPanel, joystickPanel, stagePanel, robotPanel, readoutPanel, piezoPanel, armPanel})
        EXPECT_GT(sheet, 0);
    int active = 0;
    EasyTab_GetAttribute(mainPanel, tabCtrl, ATTR_EASY_TAB_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, runPanel);
}

// A command-line file that cannot be read starts the program with an
// empty list and says why.
TEST_F(OpsdeckTest, ACommandLineFileThatCannotBeReadIsTold) {
    script.answerBox(ui::IDOK);
    start({dir + "/missing.ovx"});
    EXPECT_TRUE(runList().empty());
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Load File");
    EXPECT_TRUE(notLoaded(script.boxes()[0].text, dir + "/missing.ovx")) << script.boxes()[0].text;
}

// A device or a FIFO named on the command line or by '*chain' is refused at
// once, never read (a device would never end, a FIFO would wait for a
// writer); '*chain' then stops the run.
TEST_F(OpsdeckTest, DevicesAndFifosAreRefusedAtOnce) {
    script.answerBox(ui::IDOK);
    start({"/dev/zero"});
    EXPECT_TRUE(runList().empty());
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text,
              "The run list was not loaded from /dev/zero:\ncannot read it: not a regular "
              "file.");
    std::string fifo = dir + "/fifo.ovx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setRunList({"*chain " + fifo, "VER"});
    script.answerBox(ui::IDOK);
    click(mainPanel, MAIN_START);
    tick();
    EXPECT_EQ(script.boxes().back().text, "The run list was not loaded from " + fifo +
                                              ":\ncannot read it: not a regular file.\nThe run has stopped.");
    EXPECT_EQ(exec_data.state, 0);
    EXPECT_EQ(runList(), (std::vector<std::string>{"*chain " + fifo, "VER"}));
}

TEST_F(OpsdeckTest, ComScansTheModulesOnline) {
    sim.edit([](sim::Controller &c) {
        c.module(3)->month = 3, c.module(3)->day = 15, c.module(3)->year = 9, c.module(3)->version = 125;
    });
    start();
    send("*com 1");
    EXPECT_EQ(run_mode, RUN_MODE_ONLINE);
    EXPECT_EQ(ledLabel(), "COM:1");
    EXPECT_EQ(k3rom_mode, 0);
    EXPECT_EQ(module[0].present, 0);
    for (int a = 1; a < MODULE_ADDRESSES; ++a)
        EXPECT_EQ(module[a].present, 1) << a;
    EXPECT_STREQ(module[3].id, "VRAK ");
    EXPECT_STREQ(module[3].version, "12.5 03/15/09 ");
    EXPECT_EQ(module[3].type, 1);
    EXPECT_EQ(module[10].type, 2); // VRAKU
    EXPECT_EQ(module[11].type, 3); // piezo
    EXPECT_EQ(module[12].type, 1); // VRAKL
    EXPECT_EQ(module[15].type, 3); // a filter wheel
    for (int sheet : {robotPanel, piezoPanel, readoutPanel, rotationPanel})
        EXPECT_FALSE(tabDimmed(sheet));
    // Per present module: busy, identify, busy, identify, identify (reads
    // are noted once their count came).
    std::vector<Bytes> toModule3;
    for (const auto &b : received())
        if (!b.empty() && b[0] == 3)
            toModule3.push_back(b);
    EXPECT_EQ(toModule3,
              (std::vector<Bytes>{{3, '?', ':'}, {3, 'i', 6}, {3, '?', ':'}, {3, 'i', 6}, {3, 'i', 6}}));
    auto sent = received();
    EXPECT_EQ(sent.front(), (Bytes{1, '?', ':'})); // the probe
    EXPECT_EQ(sent.back(), bytes("Ver\r"));
    // The readout's displays are dimmed, the robot's slot selectors swapped.
    int dimmed = 0, visible = 1;
    GetCtrlAttribute(readoutPanel, 3, ATTR_DIMMED, &dimmed);
    GetCtrlAttribute(robotPanel, ROBOT_SLOT_A, ATTR_VISIBLE, &visible);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(visible, 0);

    sim.clearTranscript();
    send("*com 1"); // already online: nothing happens (a new scan would have waited for its replies)
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(run_mode, RUN_MODE_ONLINE);
}

TEST_F(OpsdeckTest, MissingModulesDimTheirTabsUntilAScanFindsThem) {
    sim.edit([](sim::Controller &c) {
        c.removeModule(5);
        c.removeModule(11);
        c.stuckBusy[2] = true; // a busy module counts as absent
    });
    start();
    send("*com 1");
    EXPECT_TRUE(tabDimmed(robotPanel));
    EXPECT_TRUE(tabDimmed(piezoPanel));
    EXPECT_TRUE(tabDimmed(readoutPanel));
    EXPECT_TRUE(tabDimmed(rotationPanel));
    EXPECT_EQ(module[2].present, 0);
    EXPECT_STREQ(module[2].id, ""); // never found

    send("*close");
    EXPECT_EQ(run_mode, RUN_MODE_CLOSED);
    EXPECT_EQ(ledLabel(), "CLOSED");
    EXPECT_EQ(module[1].present, 0);
    send("*close"); // not online: nothing
    sim.edit([](sim::Controller &c) { c.stuckBusy[2] = false; });
    sim.addModule(5, "motor");
    sim.addModule(11, "piezo");
    send("*com 1");
    EXPECT_FALSE(tabDimmed(robotPanel));
    EXPECT_FALSE(tabDimmed(piezoPanel));
    EXPECT_FALSE(tabDimmed(readoutPanel));
}

TEST_F(OpsdeckTest, AMissingPortGoesOnInMuteMode) {
    start();
    script.answerBox(ui::IDOK);  // "Comport Not Available"
    script.answerBox(ui::IDYES); // continue in mute mode
    send("*com 2");
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].caption, "Error");
    EXPECT_EQ(script.boxes()[0].text, "Comport Not Available");
    EXPECT_EQ(script.boxes()[1].caption, "Run Mode");
    EXPECT_EQ(script.boxes()[1].text,
              "Failure to communicate with KYV 302 controller\n Continue in mute mode ?");
    EXPECT_EQ(run_mode, 1);
    EXPECT_EQ(ledLabel(), "COM:2");
    for (int sheet : {robotPanel, piezoPanel, readoutPanel, rotationPanel})
        EXPECT_TRUE(tabDimmed(sheet));

    // Lines that need the controller are only shown; '*com' tries again.
    EXPECT_EQ(Ovrix_Send_Cmd("VER"), 0);
    EXPECT_EQ(text(runPanel, RUN_INPUT), "VER");
    EXPECT_EQ(Ovrix_Send_Cmd("!3 71"), 0);
    script.answerBox(ui::IDOK);
    script.answerBox(ui::IDNO);
    send("*com 2");
    EXPECT_EQ(run_mode, 0); // No: mute mode all the same
    send("*com 1");
    EXPECT_EQ(run_mode, RUN_MODE_ONLINE);
}

// The link LED's caption takes the '*com' argument as written; a long one
// is elided in the LED's place, whole in its tooltip, and the window keeps
// its width.
TEST_F(OpsdeckTest, ALongComArgumentKeepsTheWindowsWidth) {
    start();
    DisplayPanel(mainPanel);
    ui::test::pump();
    QWidget *top = panel::test::window(mainPanel)->widget();
    int width = top->width();
    std::string arg = "1" + std::string(109, 'x');
    showSheet(runPanel);
    ui::test::setText(*panel::test::window(runPanel), RUN_INPUT, "*com " + arg);
    click(runPanel, RUN_GO);
    ASSERT_EQ(run_mode, RUN_MODE_ONLINE);
    ui::test::pump();
    EXPECT_EQ(top->width(), width);
    char caption[160] = "";
    GetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_LABEL_TEXT, caption);
    EXPECT_EQ(caption, "COM:" + arg);
    bool tooltip = false;
    for (QLabel *l : top->findChildren<QLabel *>())
        tooltip = tooltip || l->toolTip() == QString::fromStdString("COM:" + arg);
    EXPECT_TRUE(tooltip);
    EXPECT_TRUE(ui::test::cutLabels(*panel::test::window(mainPanel)).empty());
}

TEST_F(OpsdeckTest, QuitEndsTheProgramAndClosesThePort) {
    std::vector<std::string> args{"Opsdeck"};
    std::vector<char *> argv{args[0].data(), nullptr};
    // Once the loop runs: open the link, then Quit as the user does.
    QTimer::singleShot(0, [this] {
        SetCtrlAttribute(mainPanel, MAIN_RUN_TIMER, ATTR_ENABLED, 0);
        send("*com 1");
        click(mainPanel, MAIN_QUIT);
    });
    EXPECT_EQ(opsdeck_main(1, argv.data()), 0);
    EXPECT_EQ(run_mode, RUN_MODE_ONLINE);
    EXPECT_EQ(GetInQLen(c_port), RS232_ERR_NOT_OPEN);
}

struct MultiTaskStartup : OpsdeckTest {
    MultiTaskStartup() : OpsdeckTest("workcell-multi") {}
};

TEST_F(MultiTaskStartup, TheVersionLineTellsTheFirmware) {
    goOnline();
    EXPECT_EQ(k3rom_mode, 1);
    EXPECT_NE(script.debug().find("K3ROM mode ...\n"), std::string::npos);
    EXPECT_STREQ(recv_buff, "OXU Interface V11.50 MULTI");
}

} // namespace
