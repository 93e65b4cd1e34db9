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

// A setting shows what the controller answered for the selected axis, or
// nothing; a field without a value takes no edit and is never added.
void show_setting(int control, bool read, int value) {
    if (read)
        SetCtrlVal(setupPanel, control, value);
    else
        SetCtrlAttribute(setupPanel, control, ATTR_VALUE_UNKNOWN, 1);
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
    // No module: no identity and no settings, none of another axis's either.
    if (n <= 0 || n >= AXES || !module[n].present) {
        dim_setup_fields(true);
        SetCtrlVal(setupPanel, SETUP_MODULE, "");
        SetCtrlVal(setupPanel, SETUP_VERSION, "");
        show_setting(SETUP_ACCEL, false, 0);
        show_setting(SETUP_SPEED, false, 0);
        return 0;
    }
    char line[32];
    int speed = 0, acceleration = 0;
    std::snprintf(line, sizeof line, "SPEED %c", AXIS_LETTERS[n]);
    bool speedRead = Ovrix_Ask(line, &speed);
    std::snprintf(line, sizeof line, "ACCEL %c", AXIS_LETTERS[n]);
    bool accelRead = Ovrix_Ask(line, &acceleration);
    dim_setup_fields(false);
    // Either field alone would send the other's missing value back with it.
    show_setting(SETUP_ACCEL, speedRead && accelRead, acceleration);
    show_setting(SETUP_SPEED, speedRead && accelRead, speed);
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
    // The fields show no value unless they hold what the controller
    // answered for the selected axis.
    int unknown = 0;
    GetCtrlAttribute(setupPanel, SETUP_SPEED, ATTR_VALUE_UNKNOWN, &unknown);
    if (unknown) {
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

void send_joystick(const char *title, char xy, char c, char r, char t, char z) {
    char line[64];
    std::snprintf(line, sizeof line, "JOYSTICK X%c Y%c C%c R%c T%c Z%c ", xy, xy, c, r, t, z);
    send_step(title, line, "the joystick may not drive the axes as switched");
}

int Ovrix_Joy(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    // The sheet has no switch for C: it always drives C the plus way.
    send_joystick("Joystick", switch_sign(joystickPanel, JOY_XY), '+', switch_sign(joystickPanel, JOY_R),
                  switch_sign(joystickPanel, JOY_T), switch_sign(joystickPanel, JOY_Z));
    return 0;
}
