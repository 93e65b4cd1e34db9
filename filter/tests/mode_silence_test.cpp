// The mode page opened while the module is silent: the page's reads stop at
// the first one left unanswered, so that the window waits one time-out.
#include "program_fixture.h"

#include "panel/rs232.h"

namespace {

enum { MODE_BUTTON = 34, MODE_CLOSE = 15 };

TEST_F(FilterProgramTest, TheModePageOfASilentModuleWaitsOneTimeOut) {
    startUp();
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, WHEEL));
    when([] { return ModePanel > 0; }, [this] { click(ModePanel, MODE_CLOSE); });
    click(panelHandle, MODE_BUTTON);
    EXPECT_EQ(ModePanel, 0);
    // Once the module answers a busy query again, every frame sent before
    // it has come: the mode byte alone was asked, not the parameter too.
    sim.clearFaults();
    EXPECT_EQ(Is_Busy(), 0);
    EXPECT_EQ(count(FW_READ_MODE), 1u);
    EXPECT_EQ(count(FW_READ_PARAM), 0u);
}

} // namespace
