// A controller that falls silent during the module scan of '*com': the
// scan ends at the first address where the interface no longer answers for
// itself, says so as for a probe that got no answer, and offers mute mode,
// instead of holding the window for a time-out per address left.
#include "opsdeck_fixture.h"

#include "panel/rs232.h"

#include <set>

namespace {

TEST_F(OpsdeckTest, AControllerSilentDuringTheScanEndsItAtOnce) {
    start();
    // The modules from address 6 on stop answering, and so does the
    // interface's status once it has answered for the empty addresses
    // before them (0 and 3): a reply late by no time comes at once.
    sim.edit([](sim::Controller &c) { c.removeModule(3); });
    for (int m = 6; m < MODULE_ADDRESSES; ++m)
        sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, m));
    sim::Fault answered = sim::Fault::onModule(sim::FaultKind::Late, 0xFF, 's');
    answered.times = 2;
    sim.addFault(answered);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 0xFF, 's'));
    script.answerBox(ui::IDOK);  // "Com Error"
    script.answerBox(ui::IDYES); // continue in mute mode
    send("*com 1");
    // Two waits for the silence (the busy query and the interface's status),
    // not one for each of the 25 addresses left and the version line: the
    // busy queries stop at address 6.
    ASSERT_TRUE(waitReceived({6, '?', ':'}));
    std::set<int> asked;
    for (const Bytes &b : received())
        if (b.size() == 3 && b[1] == '?' && b[2] == ':')
            asked.insert(b[0]);
    EXPECT_EQ(asked, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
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
