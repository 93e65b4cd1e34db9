// A controller that falls silent during the module scan of '*com': the
// scan ends at the first address where the interface no longer answers for
// itself, says so as for a probe that got no answer, and offers mute mode,
// instead of holding the window for a time-out per address left.
#include "opsdeck_fixture.h"

#include "panel/rs232.h"

#include <chrono>

namespace {

TEST_F(OpsdeckTest, AControllerSilentDuringTheScanEndsItAtOnce) {
    start();
    // The modules from address 6 on, the interface's own replies and its
    // command lines stop answering; empty addresses before them do not.
    sim.edit([](sim::Controller &c) { c.removeModule(3); });
    for (int m = 6; m < MODULE_ADDRESSES; ++m)
        sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, m));
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 0xFF, 's'));
    script.answerBox(ui::IDOK);  // "Com Error"
    script.answerBox(ui::IDYES); // continue in mute mode
    const auto began = std::chrono::steady_clock::now();
    send("*com 1");
    const auto took = std::chrono::steady_clock::now() - began;
    // Two waits for the silence (the busy query and the interface's status),
    // not one for each of the 26 addresses left and the version line.
    EXPECT_LT(took, std::chrono::milliseconds(3000));
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(script.boxes()[0].caption, "Com Error");
    EXPECT_EQ(script.boxes()[0].text, GetRS232ErrorString(RS232_ERR_TIMEOUT));
    EXPECT_EQ(script.boxes()[1].caption, "Run Mode");
    EXPECT_EQ(run_mode, 1);
    for (int a = 0; a < MODULE_ADDRESSES; ++a)
        EXPECT_EQ(module[a].present, 0) << "mute mode holds no module; address " << a;
    EXPECT_TRUE(lines().empty()) << "no version question to a silent controller";
}

} // namespace
