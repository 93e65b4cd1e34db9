// The read-out sheet: the stage's X and Y positions in the user's units,
// relative to zeros the user sets, refreshed while the read-out is on.
#include "Kyv300_replies.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

namespace {

constexpr const char *TITLE = "Read-out";

// The zeros, in counts, for the whole run.
double zero_x = 0, zero_y = 0;

// A position query through the dispatcher's query form, so that the
// timer's polls leave the run list's record alone; true with the position
// only when the controller gave one.
bool where(const char *line, double *counts, int *status) {
    Ovrix_Query(line, status);
    int value = 0;
    if (*status != REPLY_ACCEPTED || !scan_accepted_value(recv_buff, &value))
        return false;
    *counts = value;
    return true;
}

// A display shows a position, or none when none was read.
void show(int control, bool known, double value) {
    if (known)
        SetCtrlVal(readoutPanel, control, value);
    else
        SetCtrlAttribute(readoutPanel, control, ATTR_VALUE_UNKNOWN, 1);
    SetCtrlAttribute(readoutPanel, control, ATTR_DIMMED, known ? 0 : 1);
}

// Switched off, the displays are dimmed and nothing is asked; switched on,
// they stay dimmed until the first positions come.
void power(int on) {
    if (!on)
        for (int c : {READOUT_X, READOUT_Y, READOUT_Z})
            SetCtrlAttribute(readoutPanel, c, ATTR_DIMMED, 1);
    SetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_ENABLED, on);
}

} // namespace

int DRO_Ctrl(int what) {
    double scale = 0;
    GetCtrlVal(readoutPanel, READOUT_SCALE, &scale);
    double x = 0, y = 0;
    int status = REPLY_NONE;
    bool haveX = where("WHERE X", &x, &status);
    // A controller that did not answer X is not asked for Y as well.
    bool silent = no_answer(status);
    const char *failed = haveX ? "WHERE Y" : "WHERE X";
    bool haveY = !silent && where("WHERE Y", &y, &status);
    silent = silent || no_answer(status);
    switch (what) {
    case 0:
        if (haveX)
            zero_x = x;
        else
            step_failed(TITLE, "WHERE X", "the zero of X was not set");
        break;
    case 1:
        if (haveY)
            zero_y = y;
        else
            step_failed(TITLE, failed, "the zero of Y was not set");
        break;
    case 3:
        if (silent) {
            SetCtrlVal(readoutPanel, READOUT_POWER, 0);
            power(0);
            for (int c : {READOUT_X, READOUT_Y})
                show(c, false, 0);
            poll_stopped(TITLE, "read-out", "Switch Read-out on to start it again.");
            break;
        }
        // A scale of 0 makes no number.
        show(READOUT_X, haveX && scale != 0, scale != 0 ? (x - zero_x) / scale : 0);
        show(READOUT_Y, haveY && scale != 0, scale != 0 ? (y - zero_y) / scale : 0);
        break;
    default:
        break;
    }
    return 1;
}

int DRO_Poll(int, int, int event, void *, int, int) {
    if (event == EVENT_TIMER_TICK)
        DRO_Ctrl(3);
    return 0;
}

int DRO_Zero_X(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        DRO_Ctrl(0);
    return 0;
}

int DRO_Zero_Y(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        DRO_Ctrl(1);
    return 0;
}

int DRO_Zero_Z(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        DRO_Ctrl(2);
    return 0;
}

int DRO_Power(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    int on = 0;
    GetCtrlVal(readoutPanel, READOUT_POWER, &on);
    power(on ? 1 : 0);
    return 0;
}
