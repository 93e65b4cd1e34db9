// Random clicks and keys on the workcell program for a while, against a
// qivsim that is paused, resumed, killed and started again on its schedule.
// Each start opens the link with '*com 1' as a session begins; the monkey
// types it again among its lines. Fails on a crash, a sanitizer report or an
// event loop that stops for longer than the program's longest wait.
#include "Kyv300.h"
#include "Opsdeck.h"
#include "OpsdeckPanels.h"

#include "panel/panel.h"
#include "testing/panel/program_monkey.h"
#include "testing/panel/test_driver.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The program's main with the link opened first, as a session begins.
int session(int argc, char *argv[]) {
    if (!Ovrix_Start_Up(argc, argv))
        return -1;
    ui::test::setText(*panel::test::window(runPanel), RUN_INPUT, "*com 1");
    ui::test::pressKey(*panel::test::window(runPanel), ui::VK_RETURN);
    RunUserInterface();
    system_close();
    return 0;
}

TEST(OpsdeckMonkey, RandomInputWithAControllerThatComesAndGoes) {
    // Whatever the program writes (run lists saved, chained) stays in the folder.
    TempFolder dir("opsdeck-monkey");
    panel::test::ProgramMonkey program;
    program.monkey.seed = 4711;
    // The longest waits: the probe of '*com', and a change on the setup
    // sheet, which sends the speed line and then the acceleration line and
    // may wait a line's time-out for each.
    const KyvTimeouts waits;
    program.monkey.stallLimitMs =
        static_cast<std::uint32_t>(std::max(waits.port, 2 * waits.line) * 1000) + 1000;
    program.monkey.lines = {"*com 1",  "VER",        "WHERE X",   "!3 71",  "!3,97,3", "$VER",
                            "*beep 2", "*sleep 0.5", "*close",    "*print", "STATUS",  "MOVE X=100",
                            "*end",    "*label a",   "SPEED X=5", "*goto a"};
    program.monkey.avoid = [](QWidget *, const QString &label) { return label == QLatin1String("Quit"); };
    program.name = "Opsdeck";
    program.main = session;
    program.panels = OPSDECK_DATA;
    program.folder = dir.path();
    program.qivsim = {"--pty", "--profile", "workcell"};
    if (std::string whyNot = panel::test::runProgramMonkey(program); !whyNot.empty())
        GTEST_SKIP() << whyNot;
}

} // namespace
