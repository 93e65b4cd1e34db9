// The arm sheet: the joint angles and counts of a point, MOVE lines for a
// line of points, and the three joint motors switched and zeroed.
#include "K3_vrak.h"
#include "Kyv300.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"
#include "ScaraArm.h"

#include "panel/panel.h"

#include <cstdio>

namespace {

// The joints' modules: shoulder (T), elbow (R), wrist (C).
constexpr int ARM_MODULES[] = {7, 4, 5};
constexpr const char *ARM_JOINTS[] = {"shoulder", "elbow", "wrist"};

double value_of(int control) {
    double v = 0;
    GetCtrlVal(armPanel, control, &v);
    return v;
}

void setup_links() {
    scara_arm_setup(value_of(ARM_LINK1), value_of(ARM_LINK2));
}

// Computes the point and shows the shoulder and elbow angles and counts
// (and with `wrist` the wrist's too); false when the point has no angles.
bool show_point(double x, double y, bool wrist) {
    double a1 = 0, a2 = 0, a3 = 0;
    if (!scara_arm_compute(x, y, ARM_WRIST_ANGLE, &a1, &a2, &a3))
        return false;
    SetCtrlVal(armPanel, ARM_A1, a1);
    SetCtrlVal(armPanel, ARM_A2, a2);
    SetCtrlVal(armPanel, ARM_SHOULDER_COUNTS, scara_arm_counts(a1, SHOULDER_COUNTS));
    SetCtrlVal(armPanel, ARM_ELBOW_COUNTS, scara_arm_counts(a2, ELBOW_COUNTS));
    if (wrist) {
        SetCtrlVal(armPanel, ARM_A3, a3);
        SetCtrlVal(armPanel, ARM_WRIST_COUNTS, scara_arm_counts(a3, WRIST_COUNTS));
    }
    return true;
}

void refuse_point(double x, double y) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "The arm has no angles for the point (%g, %g) with links %g and %g:\n"
                  "the point lies at the shoulder or a link length is 0.",
                  x, y, robot_dat.link1, robot_dat.link2);
    MessagePopup("Arm", message);
}

int count_of(int control) {
    int v = 0;
    GetCtrlVal(armPanel, control, &v);
    return v;
}

// A motor operation on the three joints, after switching the interface to
// binary mode where the multi-task firmware needs it. The frames have no
// reply: a busy query after each tells whether its joint took it, and the
// first joint that did not answer ends the step with a message.
void all_joints(int op, const char *step) {
    if (!frame_step("Arm", step))
        return;
    if (k3rom_mode)
        K3_binary_mode();
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        motor_cmd(ARM_MODULES[i], op, &value);
        if (module_answers(ARM_MODULES[i]))
            continue;
        char message[200];
        std::snprintf(message, sizeof message,
                      "%s did not reach the %s motor (module %d): it gave no answer.%s", step, ARM_JOINTS[i],
                      ARM_MODULES[i], i < 2 ? "\nThe joints after it were not sent." : "");
        MessagePopup("Arm", message);
        return;
    }
}

} // namespace

int Robot_Scara_Compute(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    setup_links();
    double x = value_of(ARM_START_X), y = value_of(ARM_START_Y);
    if (!show_point(x, y, true))
        refuse_point(x, y);
    return 0;
}

int Robot_Scara_Make_List(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    setup_links();
    int n = count_of(ARM_POINTS);
    n = n < 0 ? 0 : n > ARM_POINTS_MAX ? ARM_POINTS_MAX : n;
    scara_arm_make_pts(value_of(ARM_START_X), value_of(ARM_START_Y), value_of(ARM_END_X), value_of(ARM_END_Y),
                       n);
    // Every second point becomes a line: 0, 2, 4, ... below n.
    for (int i = 0; i < n; i += 2) {
        double x = 0, y = 0;
        scara_arm_get_pt(i, &x, &y);
        if (!show_point(x, y, false)) {
            refuse_point(x, y);
            return 0;
        }
        char line[64];
        std::snprintf(line, sizeof line, "MOVE  R=%d T=%d ", count_of(ARM_ELBOW_COUNTS),
                      count_of(ARM_SHOULDER_COUNTS));
        run_list_append(line);
    }
    return 0;
}

int Scara_Robot_Arm_Add_Move(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char line[80];
    std::snprintf(line, sizeof line, "MOVE  R=%d T=%d C=%d ", count_of(ARM_ELBOW_COUNTS),
                  count_of(ARM_SHOULDER_COUNTS), count_of(ARM_WRIST_COUNTS));
    run_list_append(line);
    return 0;
}

int Scara_Robot_Motors_Off(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        all_joints(MOT_MOTORS_OFF_OP, "Motors off");
    return 0;
}

int Scara_Robot_Motors_On(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        all_joints(MOT_MOTORS_ON_OP, "Motors on");
    return 0;
}

int Scara_Robot_Zero_Arms(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        all_joints(MOT_WRITE_POSITION_OP, "Zero arms");
    return 0;
}
