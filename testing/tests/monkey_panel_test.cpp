// What shows that a panel program's random-input run did its work: steps on
// the program's windows in every third of the run. Steps the run takes while
// the program shows no window do not count.
#include "panel/panel.h"
#include "testing/panel/program_monkey.h"
#include "testing/temp_folder.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// How long the run lasts, in seconds.
double runLength = 6;

// A program whose window goes away halfway through the run, while its loop
// runs on until it is asked to quit.
int windowForHalfTheRun(int, char *[]) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    QTimer::singleShot(static_cast<int>(runLength / 2 * 1000), &window, &QWidget::hide);
    return RunUserInterface();
}

TEST(PanelRandomInput, AThirdWithoutAStepOnTheProgramsWindowsFailsTheRun) {
    TempFolder dir("panel-random-input");
    panel::test::ProgramMonkey program;
    program.monkey.seconds = runLength;
    runLength = ui::test::runSeconds(program.monkey);
    program.name = "half";
    program.main = windowForHalfTheRun;
    program.folder = dir.path();
    program.qivsim = {"--pty"};
    testing::TestPartResultArray failures;
    std::string whyNot;
    {
        testing::ScopedFakeTestPartResultReporter reporter(&failures);
        whyNot = panel::test::runProgramMonkey(program);
    }
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    std::string said;
    for (int i = 0; i < failures.size(); ++i)
        said += std::string(failures.GetTestPartResult(i).message()) + "\n";
    ASSERT_EQ(failures.size(), 1) << said;
    EXPECT_NE(said.find("in the last third of the run"), std::string::npos) << said;
}

} // namespace
