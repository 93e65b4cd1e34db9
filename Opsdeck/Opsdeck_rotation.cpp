// The rotation sheet: keeps the X/Y stage position fixed relative to the
// rotating B axis by turning the position through the angle B turned since
// the last correction, on request or on every tick of its timer.
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double COUNTS_PER_TURN = 60000; // of the B axis

// The B position the last correction was made for.
int last_b = 0;

} // namespace

void compute_offs(double angle, int *x, int *y) {
    double r = std::hypot(*x, *y);
    double phase = std::atan2(*y, *x) + angle;
    *x = static_cast<int>(std::trunc(r * std::cos(phase)));
    *y = static_cast<int>(std::trunc(r * std::sin(phase)));
}

void correct_theta(void) {
    SetCtrlVal(rotationPanel, ROTATION_BUSY, 1);
    int b = 0, x = 0, y = 0;
    // A position that did not come makes no move; B's change stays to be
    // made up by the next correction.
    if (Ovrix_Ask("WHERE B", &b)) {
        SetCtrlVal(rotationPanel, ROTATION_B_CHANGE, static_cast<double>(b - last_b));
        if (Ovrix_Ask("WHERE X", &x) && Ovrix_Ask("WHERE Y", &y)) {
            compute_offs(2 * std::numbers::pi * (b - last_b) / COUNTS_PER_TURN, &x, &y);
            char line[64];
            std::snprintf(line, sizeof line, "MOVE X=%d Y=%d ", x, y);
            Ovrix_Send_Cmd(line);
            if (Ovrix_Reply_Status == REPLY_ACCEPTED)
                last_b = b;
        }
    }
    SetCtrlVal(rotationPanel, ROTATION_BUSY, 0);
}

void rotation_reset(void) {
    last_b = 0;
}

int Test_Zero_Cmd(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Ovrix_Send_Cmd("HERE X=0 Y=0");
    return 0;
}

int Test_Reset_Cmd(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Ovrix_Send_Cmd("HERE B=0");
    return 0;
}

int Test_Read_Cmd(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        correct_theta();
    return 0;
}

int Test_Auto_Sw(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int on = 0;
    GetCtrlVal(rotationPanel, ROTATION_AUTO, &on);
    SetCtrlAttribute(rotationPanel, ROTATION_TIMER, ATTR_ENABLED, on ? 1 : 0);
    return 0;
}

int Test_Timer(int, int, int event, void *, int, int) {
    if (event == EVENT_TIMER_TICK)
        correct_theta();
    return 0;
}
