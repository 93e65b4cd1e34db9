// The mode page opened while the module is silent: the page's reads stop at
// the first one left unanswered, so that the window waits one time-out.
#include "program_fixture.h"

#include "panel/rs232.h"

#include <chrono>

namespace {

enum { MODE_BUTTON = 34, MODE_CLOSE = 15 };

TEST_F(FilterProgramTest, TheModePageOfASilentModuleWaitsOneTimeOut) {
    startUp();
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, WHEEL));
    when([] { return ModePanel > 0; }, [this] { click(ModePanel, MODE_CLOSE); });
    const auto began = std::chrono::steady_clock::now();
    click(panelHandle, MODE_BUTTON);
    const auto took = std::chrono::steady_clock::now() - began;
    // The check's time-out is 2 s: the mode byte's, not the parameter's too.
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    EXPECT_EQ(ModePanel, 0);
}

} // namespace
