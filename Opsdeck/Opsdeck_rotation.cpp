// The rotation sheet: keeps the X/Y stage position fixed relative to the
// rotating B axis by turning the position through the angle B turned since
// the last correction, on request or on every tick of its timer.
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace {

constexpr double COUNTS_PER_TURN = 60000; // of the B axis
constexpr const char *TITLE = "Rotation";

// The B position the last correction was made for.
int last_b = 0;

bool fits_position(double v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

void set_auto(int on) {
    SetCtrlVal(rotationPanel, ROTATION_AUTO, on);
    SetCtrlAttribute(rotationPanel, ROTATION_TIMER, ATTR_ENABLED, on);
}

} // namespace

bool compute_offs(double angle, int *x, int *y) {
    double r = std::hypot(*x, *y);
    double phase = std::atan2(*y, *x) + angle;
    double tx = std::trunc(r * std::cos(phase)), ty = std::trunc(r * std::sin(phase));
    if (!fits_position(tx) || !fits_position(ty))
        return false;
    *x = static_cast<int>(tx);
    *y = static_cast<int>(ty);
    return true;
}

std::string correct_theta(void) {
    SetCtrlVal(rotationPanel, ROTATION_BUSY, 1);
    struct Busy {
        ~Busy() { SetCtrlVal(rotationPanel, ROTATION_BUSY, 0); }
    } busy;
    constexpr const char *NO_CORRECTION = "no correction was made";
    int b = 0, x = 0, y = 0;
    // A position that did not come makes no move; B's change stays to be
    // made up by the next correction.
    if (!Ovrix_Ask("WHERE B", &b)) {
        SetCtrlAttribute(rotationPanel, ROTATION_B_CHANGE, ATTR_VALUE_UNKNOWN, 1);
        return step_failure("WHERE B", NO_CORRECTION);
    }
    int turned = b - last_b;
    SetCtrlVal(rotationPanel, ROTATION_B_CHANGE, static_cast<double>(turned));
    for (auto [line, value] : {std::pair{"WHERE X", &x}, std::pair{"WHERE Y", &y}})
        if (!Ovrix_Ask(line, value))
            return step_failure(line, NO_CORRECTION);
    // B has not turned: the stage is where it belongs.
    if (turned == 0)
        return {};
    int fromX = x, fromY = y;
    if (!compute_offs(2 * std::numbers::pi * turned / COUNTS_PER_TURN, &x, &y)) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "X=%d Y=%d turned through %d counts of B lies outside the controller's position "
                      "range: no move was sent.",
                      fromX, fromY, turned);
        return message;
    }
    char line[64];
    std::snprintf(line, sizeof line, "MOVE X=%d Y=%d ", x, y);
    if (!Ovrix_Do(line))
        return step_failure(line, "the stage may not have moved");
    last_b = b;
    return {};
}

void rotation_reset(void) {
    last_b = 0;
}

int Test_Zero_Cmd(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        send_step(TITLE, "HERE X=0 Y=0", "X and Y were not zeroed");
    return 0;
}

int Test_Reset_Cmd(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // B's zero is where the next correction counts its turn from.
    if (send_step(TITLE, "HERE B=0", "B was not zeroed"))
        rotation_reset();
    return 0;
}

int Test_Read_Cmd(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    std::string failure = correct_theta();
    if (!failure.empty())
        MessagePopup(TITLE, failure.c_str());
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
    if (event != EVENT_TIMER_TICK)
        return 0;
    // A correction that failed would fail again on every tick: the
    // automatic correction stops and says why, once.
    std::string failure = correct_theta();
    if (failure.empty())
        return 0;
    set_auto(0);
    failure += "\nThe automatic correction has stopped; switch Automatic on to start it again.";
    MessagePopup(TITLE, failure.c_str());
    return 0;
}
