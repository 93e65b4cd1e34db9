// The Setup sheet (an axis's identity, version, speed and acceleration)
// and the Joystick sheet (joystick directions, the slide handler's steps
// and the save of its registers).
#include "Kyv300_replies.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The axis letter of each module address 0..10 (0 has none).
constexpr char AXIS_LETTERS[] = " XYBRCZTIAF";
constexpr int AXES = sizeof AXIS_LETTERS - 1;

// "SPEED %c=%d" and "ACCEL %c=%d" of the selected axis and the sheet's
// speed and acceleration, read as they stand now.
std::array<std::string, 2> axis_lines() {
    int axis = 0, speed = 0, acceleration = 0;
    GetCtrlVal(setupPanel, SETUP_AXIS, &axis);
    GetCtrlVal(setupPanel, SETUP_SPEED, &speed);
    GetCtrlVal(setupPanel, SETUP_ACCEL, &acceleration);
    char letter = axis >= 0 && axis < AXES ? AXIS_LETTERS[axis] : ' ';
    char speedLine[48], accelLine[48];
    std::snprintf(speedLine, sizeof speedLine, "SPEED %c=%d", letter, speed);
    std::snprintf(accelLine, sizeof accelLine, "ACCEL %c=%d", letter, acceleration);
    return {speedLine, accelLine};
}

void dim_setup_fields(bool dimmed) {
    for (int c : {SETUP_MODULE, SETUP_VERSION, SETUP_ACCEL, SETUP_SPEED})
        SetCtrlAttribute(setupPanel, c, ATTR_DIMMED, dimmed ? 1 : 0);
}

int selected_axis() {
    int axis = 0;
    GetCtrlVal(setupPanel, SETUP_AXIS, &axis);
    return axis;
}

} // namespace

char switch_sign(int panel, int control) {
    int on = 0;
    GetCtrlVal(panel, control, &on);
    return on == 1 ? '+' : '-';
}

int Ovrix_Setup_Axis(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int n = selected_axis();
    if (n <= 0 || n >= AXES || !module[n].present) {
        dim_setup_fields(true);
        return 0;
    }
    char line[32];
    int speed = 0, acceleration = 0;
    std::snprintf(line, sizeof line, "SPEED %c", AXIS_LETTERS[n]);
    bool answered = Ovrix_Ask(line, &speed);
    std::snprintf(line, sizeof line, "ACCEL %c", AXIS_LETTERS[n]);
    answered = Ovrix_Ask(line, &acceleration) && answered;
    // Fields the controller did not fill are dimmed, so that no edit sends
    // back a value it never gave, and Add to run list refuses them.
    if (!answered) {
        dim_setup_fields(true);
        return 0;
    }
    dim_setup_fields(false);
    SetCtrlVal(setupPanel, SETUP_ACCEL, acceleration);
    SetCtrlVal(setupPanel, SETUP_SPEED, speed);
    SetCtrlVal(setupPanel, SETUP_MODULE, module[n].id);
    SetCtrlVal(setupPanel, SETUP_VERSION, module[n].version);
    return 0;
}

int Ovrix_Setup_Set_Axis(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    for (const auto &line : axis_lines())
        Ovrix_Send_Cmd(line.c_str());
    return 0;
}

int Ovrix_Setup_Save(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // The fields are dimmed unless they hold what the controller answered
    // for the selected axis.
    int dimmed = 0;
    GetCtrlAttribute(setupPanel, SETUP_SPEED, ATTR_DIMMED, &dimmed);
    if (dimmed) {
        int n = selected_axis();
        char message[128];
        if (n > 0 && n < AXES)
            std::snprintf(message, sizeof message,
                          "The speed and acceleration of axis %c were not read from the controller: "
                          "nothing was added to the run list.",
                          AXIS_LETTERS[n]);
        else
            std::snprintf(message, sizeof message, "No axis is chosen: nothing was added to the run list.");
        MessagePopup("Setup", message);
        return 0;
    }
    for (const auto &line : axis_lines())
        run_list_append(line.c_str());
    return 0;
}

void send_joystick(char xy, char c, char r, char t, char z) {
    char line[64];
    std::snprintf(line, sizeof line, "JOYSTICK X%c Y%c C%c R%c T%c Z%c ", xy, xy, c, r, t, z);
    Ovrix_Send_Cmd(line);
}

int Ovrix_Joy(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    // The sheet has no switch for C: it always drives C the plus way.
    send_joystick(switch_sign(joystickPanel, JOY_XY), '+', switch_sign(joystickPanel, JOY_R),
                  switch_sign(joystickPanel, JOY_T), switch_sign(joystickPanel, JOY_Z));
    return 0;
}
