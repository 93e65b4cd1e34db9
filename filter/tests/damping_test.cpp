// The damping page against the simulated bench controller: save and read
// back per axis, axis 3 that has no read index, a reply to another index
// or none at all, and the page closed and opened again.
#include "program_fixture.h"

#include "filter_damping.h"

namespace {

enum { AXIS = 2, V1 = 3, V2 = 4, V4 = 5, V3 = 6, SAVE = 7, REFRESH = 8, CLOSE = 9, DAMPING_BUTTON = 36 };

struct Damping : FilterProgramTest {
    void SetUp() override {
        FilterProgramTest::SetUp();
        startUp();
        // The page's frames alone reach the wheel: the status poll, which a
        // loaded machine may tick between a click and its check, waits.
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
        panel::test::click(panelHandle, DAMPING_BUTTON);
        ASSERT_GT(DampingPanel, 0);
    }
    // The user picks the axis and types the four values.
    void show(int axis, int a, int b, int c, int d) {
        ui::test::choose(win(DampingPanel), AXIS, axis);
        enter(DampingPanel, V1, std::to_string(a));
        enter(DampingPanel, V2, std::to_string(b));
        enter(DampingPanel, V3, std::to_string(c));
        enter(DampingPanel, V4, std::to_string(d));
    }
    std::vector<int> shown() {
        return {value(DampingPanel, V1), value(DampingPanel, V2), value(DampingPanel, V3),
                value(DampingPanel, V4)};
    }
};

TEST_F(Damping, SavedValuesOfEachAxisReadBack) {
    show(2, 1, 2, 3, 4);
    panel::test::click(DampingPanel, SAVE);
    EXPECT_TRUE(waitReceived({WHEEL, 5, 5, 64, 1, 2, 3, 4, ':'}));
    show(1, 11, 12, 13, 14);
    panel::test::click(DampingPanel, SAVE);
    show(1, 0, 0, 0, 0);
    panel::test::click(DampingPanel, REFRESH);
    EXPECT_EQ(shown(), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_TRUE(waitReceived({WHEEL, 5, 5, 63, 0, 0, 0, 0, ':'}));
    EXPECT_TRUE(waitReceived({WHEEL, 165, 5}));
    show(2, 0, 0, 0, 0);
    panel::test::click(DampingPanel, REFRESH);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Damping, AxisThreeSavesButSendsNothingOnRefresh) {
    show(3, 5, 6, 7, 8);
    panel::test::click(DampingPanel, SAVE);
    EXPECT_TRUE(waitReceived({WHEEL, 5, 5, 66, 5, 6, 7, 8, ':'}));
    sim.clearTranscript();
    panel::test::click(DampingPanel, REFRESH);
    EXPECT_EQ(Is_Busy(), 0);
    EXPECT_EQ(received(), (std::vector<Bytes>{{WHEEL, '?', ':'}}));
    EXPECT_EQ(shown(), (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(Damping, AReplyToAnotherIndexOrNoneLeavesTheValues) {
    show(0, 9, 9, 9, 9);
    panel::test::click(DampingPanel, SAVE);
    show(0, 1, 1, 1, 1);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Garble, WHEEL, 165));
    panel::test::click(DampingPanel, REFRESH);
    EXPECT_EQ(shown(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Is_Busy(), 0); // the rest of the reply was not taken for the busy answer
    sim.clearFaults();
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, WHEEL, 165));
    panel::test::click(DampingPanel, REFRESH);
    EXPECT_EQ(shown(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(Damping, ClosedPageOpensAfresh) {
    int first = DampingPanel;
    panel::test::click(panelHandle, DAMPING_BUTTON);
    EXPECT_EQ(DampingPanel, first); // already open: made active
    panel::test::click(DampingPanel, CLOSE);
    EXPECT_EQ(DampingPanel, 0);
    panel::test::click(panelHandle, DAMPING_BUTTON);
    ASSERT_GT(DampingPanel, 0);
    EXPECT_TRUE(panel::test::grab(DampingPanel, dir + "/damping.png"));
}

} // namespace
