// The arm: the kinematics on their worked values, the line of points, and
// the arm sheet's lines and motor frames against the simulated controller.
#include "OpsdeckTabs.h"
#include "ScaraArm.h"
#include "opsdeck_fixture.h"

#include <cmath>
#include <numbers>

namespace {

TEST(ScaraArm, WorkedPoints) {
    scara_arm_setup(10, 8);
    const double upA1 = std::numbers::pi / 2 + std::acos(0.61); // (0, 5): c1 = 61 / 100
    struct Case {
        double x, y, a1, a2, a3;
    } cases[] = {
        {12, 5, 1.057284, 1.602051, 10.942716},
        {18, 0, 0, std::numbers::pi, 12},
        {30, 0, 0, std::numbers::pi, 12},                // out of reach: stretched
        {0.5, 0, 0, 0, 12},                              // too close: folded
        {0, 5, upA1, std::acos(139 / 160.0), 12 - upA1}, // straight up
        {-12, -5, 1.057284, 1.602051, 10.942716},        // mirrored through the origin
    };
    for (const auto &c : cases) {
        double a1 = 0, a2 = 0, a3 = 0;
        ASSERT_TRUE(scara_arm_compute(c.x, c.y, ARM_WRIST_ANGLE, &a1, &a2, &a3)) << c.x << "," << c.y;
        EXPECT_NEAR(a1, c.a1, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(a2, c.a2, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(a3, c.a3, 1e-6) << c.x << "," << c.y;
        EXPECT_EQ(robot_dat.a1, a1);
    }
    double a1 = 0, a2 = 0, a3 = 0;
    scara_arm_compute(12, 5, ARM_WRIST_ANGLE, &a1, &a2, &a3);
    EXPECT_EQ(scara_arm_counts(a1, SHOULDER_COUNTS), 84178);
    EXPECT_EQ(scara_arm_counts(a2, ELBOW_COUNTS), 38265);
    EXPECT_EQ(scara_arm_counts(a3, WRIST_COUNTS), 174247);
    EXPECT_EQ(scara_arm_counts(-a3, WRIST_COUNTS), -174247);

    // No finite angles: refused, nothing changed.
    EXPECT_FALSE(scara_arm_compute(0, 0, ARM_WRIST_ANGLE, &a1, &a2, &a3));
    scara_arm_setup(0, 8);
    EXPECT_FALSE(scara_arm_compute(12, 5, ARM_WRIST_ANGLE, &a1, &a2, &a3));
    EXPECT_NEAR(robot_dat.a1, 1.057284, 1e-6);
}

TEST(ScaraArm, LinesOfPoints) {
    struct Case {
        double x0, y0, x1, y1;
        int n;
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {5, 2, 5, 6, 4, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {5, 2, 9, 7, 2, {{5, 2}, {7, 2}}},
    };
    for (const auto &c : cases) {
        scara_arm_make_pts(c.x0, c.y0, c.x1, c.y1, c.n);
        for (int i = 0; i < c.n; ++i) {
            double x = 0, y = 0;
            scara_arm_get_pt(i, &x, &y);
            EXPECT_EQ(std::make_pair(x, y), c.points[static_cast<size_t>(i)]) << i;
        }
    }
}

struct ArmTabTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        goOnline();
    }
    void press(int control) { click(armPanel, control); }
    double dbl(int control) {
        double v = 0;
        GetCtrlVal(armPanel, control, &v);
        return v;
    }
    void points(double x0, double y0, double x1, double y1) {
        SetCtrlVal(armPanel, ARM_START_X, x0);
        SetCtrlVal(armPanel, ARM_START_Y, y0);
        SetCtrlVal(armPanel, ARM_END_X, x1);
        SetCtrlVal(armPanel, ARM_END_Y, y1);
    }
};

TEST_F(ArmTabTest, ComputeAndLines) {
    points(12, 5, 12, 5);
    press(ARM_COMPUTE);
    EXPECT_NEAR(dbl(ARM_A1), 1.057284, 1e-6);
    EXPECT_NEAR(dbl(ARM_A3), 10.942716, 1e-6);
    EXPECT_EQ(intVal(armPanel, ARM_SHOULDER_COUNTS), 84178);
    EXPECT_EQ(intVal(armPanel, ARM_ELBOW_COUNTS), 38265);
    EXPECT_EQ(intVal(armPanel, ARM_WRIST_COUNTS), 174247);
    press(ARM_ADD_MOVE);
    EXPECT_EQ(runList(), (std::vector<std::string>{"MOVE  R=38265 T=84178 C=174247 "}));

    // Points 0 and 2 of four become lines.
    setRunList({});
    points(12, 5, 12, 9);
    SetCtrlVal(armPanel, ARM_POINTS, 4);
    press(ARM_MAKE_LIST);
    auto list = runList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "MOVE  R=38265 T=84178 ");
    EXPECT_EQ(list[1].rfind("MOVE  R=", 0), 0u);
    SetCtrlVal(armPanel, ARM_POINTS, 0);
    press(ARM_MAKE_LIST);
    EXPECT_EQ(runList().size(), 2u);
    EXPECT_TRUE(lines().empty());

    // The point at the shoulder is refused with a popup and no line.
    points(0, 0, 0, 4);
    SetCtrlVal(armPanel, ARM_POINTS, 2);
    script.answerBox(ui::IDOK);
    press(ARM_MAKE_LIST);
    EXPECT_EQ(runList().size(), 2u);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Arm");
}

TEST_F(ArmTabTest, MotorButtonsSendTheirFrames) {
    press(ARM_MOTORS_OFF);
    press(ARM_MOTORS_ON);
    press(ARM_ZERO);
    ASSERT_TRUE(waitReceived({5, 'A', 3, 0, 0, 0, ':'}));
    // Each frame has no reply: a busy query after it tells that the joint took it.
    std::vector<Bytes> sent;
    for (Bytes frame : {Bytes{'=', 0, ':'}, Bytes{'<', 0, ':'}, Bytes{'A', 3, 0, 0, 0, ':'}})
        for (unsigned char m : {7, 4, 5}) {
            frame.insert(frame.begin(), m);
            sent.push_back(frame);
            sent.push_back({m, '?', ':'});
            frame.erase(frame.begin());
        }
    EXPECT_EQ(received(), sent);
    EXPECT_TRUE(script.boxes().empty());
    // The multi-task firmware takes binary mode first.
    k3rom_mode = 1;
    sim.clearTranscript();
    press(ARM_MOTORS_ON);
    ASSERT_TRUE(waitReceived({5, '<', 0, ':'}));
    EXPECT_EQ(received().front(), (Bytes{0xFF, 'B'}));
}

// A joint that does not answer ends the step with the one message that
// names it; the joints after it are not sent. Not online, nothing is sent.
TEST_F(ArmTabTest, AMotorStepSaysWhichJointDidNotAnswer) {
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 4));
    script.answerBox(ui::IDOK);
    click(armPanel, ARM_ZERO);
    EXPECT_EQ(received(),
              (std::vector<Bytes>{
                  {7, 'A', 3, 0, 0, 0, ':'}, {7, '?', ':'}, {4, 'A', 3, 0, 0, 0, ':'}, {4, '?', ':'}}));
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Zero arms did not reach the elbow motor (module 4): it gave no "
                                       "answer.\nThe joints after it were not sent."});
    sim.clearTranscript();
    script.clear();
    run_mode = RUN_MODE_CLOSED;
    script.answerBox(ui::IDOK);
    click(armPanel, ARM_MOTORS_ON);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Motors on was not sent: the controller is not online."});
}

} // namespace
