// The read-out sheet: the stage's X and Y positions in the user's units,
// relative to zeros the user sets, refreshed while the read-out is on.
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

namespace {

// The zeros, in counts, for the whole run.
double zero_x = 0, zero_y = 0;

// A position query through the dispatcher's query form, so that the
// timer's polls leave the run list's record alone; a refusal reads -1.
double where(const char *line) {
    int status = REPLY_NONE;
    return Ovrix_Query(line, &status);
}

} // namespace

int DRO_Ctrl(int what) {
    double scale = 0;
    GetCtrlVal(readoutPanel, READOUT_SCALE, &scale);
    double x = where("WHERE X");
    double y = where("WHERE Y");
    switch (what) {
    case 0:
        zero_x = x;
        break;
    case 1:
        zero_y = y;
        break;
    case 3:
        // A scale of 0 would make no number: the displays stay as they are.
        if (scale != 0) {
            SetCtrlVal(readoutPanel, READOUT_X, (x - zero_x) / scale);
            SetCtrlVal(readoutPanel, READOUT_Y, (y - zero_y) / scale);
        }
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
    for (int c : {READOUT_X, READOUT_Y, READOUT_Z})
        SetCtrlAttribute(readoutPanel, c, ATTR_DIMMED, on ? 0 : 1);
    SetCtrlAttribute(readoutPanel, READOUT_TIMER, ATTR_ENABLED, on ? 1 : 0);
    return 0;
}
