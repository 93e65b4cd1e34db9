// Random clicks and keys on the joystick test for a while, against a qivsim
// that is paused, resumed, killed and started again on its schedule. The
// program ends itself when the module stops answering, as it should; it is
// started again for the rest of the run. Fails on a crash, a sanitizer
// report or an event loop that stops for longer than one serial time-out.
#include "joystick.h"

#include "testing/panel/program_monkey.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(JoystickMonkey, RandomInputWithAControllerThatComesAndGoes) {
    TempFolder dir("joystick-monkey");
    panel::test::ProgramMonkey program;
    program.monkey.seed = 4711;
    program.monkey.stallLimitMs = static_cast<std::uint32_t>(JOY_TIMEOUT * 1000) + 1000;
    program.monkey.lines = {"10", "5", "1", "2", "250", "0.5", "1843"};
    program.monkey.avoid = [](QWidget *, const QString &label) { return label == QLatin1String("Quit"); };
    program.name = "joystick";
    program.main = joystick_main;
    program.panels = JOYSTICK_DATA;
    program.folder = dir.path();
    program.qivsim = {"--pty", "--profile", "v10"};
    if (std::string whyNot = panel::test::runProgramMonkey(program); !whyNot.empty())
        GTEST_SKIP() << whyNot;
}

} // namespace
