// The Robot sheet: the vacuum outputs and their sensors, the robot's
// joystick directions, and going to or teaching a station and slot (with
// the multi-task firmware only, whose task status tells when a move is
// done).
#include "Kyv300_replies.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr int FIRST_FIXED_STATION = 101; // the fixed reaches: R9 (slot 1) and R8
constexpr int TAUGHT_SLOT = 6;           // teaches the slot number of its own field

int robot_value(int control) {
    int v = 0;
    GetCtrlVal(robotPanel, control, &v);
    return v;
}

// A goto to a numbered station is three moves, each sent when the task of
// the one before reports done; the goto timer polls that status, so the
// user interface (and the vacuum poll) run on between two polls.
struct GotoRun {
    int step = 0; // 0 idle, else the move 1..3 under way
    int station = 0, slot = 0;
    int task = 0;
} gotoRun;

void goto_end() {
    gotoRun.step = 0;
    SetCtrlAttribute(robotPanel, ROBOT_GOTO_TIMER, ATTR_ENABLED, 0);
}

void goto_failed(const char *title, const char *message) {
    goto_end();
    MessagePopup(title, message);
}

// Sends the goto's current move; true when the controller took it (or
// nothing is online to refuse it).
bool goto_send_move() {
    char line[48];
    int s = gotoRun.station;
    if (gotoRun.step == 1)
        std::snprintf(line, sizeof line, "MOVE R9");
    else if (gotoRun.step == 2)
        std::snprintf(line, sizeof line, "MOVE T%d Z%d", 10 * s, 10 * s + gotoRun.slot);
    else
        std::snprintf(line, sizeof line, "MOVE R%d", 10 * s);
    int task = Ovrix_Send_Cmd(line);
    if (no_answer(Ovrix_Reply_Status)) {
        goto_failed("Robot Goto", stopped_text("goto", nullptr).c_str());
        return false;
    }
    if (run_mode == RUN_MODE_ONLINE && Ovrix_Reply_Status == REPLY_REFUSED) {
        goto_end();
        seq_status_popup();
        return false;
    }
    gotoRun.task = task;
    return true;
}

// Goto (mode 1) or teach with the sheet's station and slot.
void station_command(int mode) {
    if (!k3rom_mode || gotoRun.step != 0)
        return;
    // The selector offers only stations this sheet can serve.
    int station = robot_value(ROBOT_STATION);
    int slot = robot_value(station < FIRST_FIXED_STATION ? ROBOT_SLOT_B : ROBOT_SLOT_A);
    Ovrix_Teach_Control(mode, station, slot);
}

} // namespace

int robot_goto_running(void) {
    return gotoRun.step != 0;
}

int Ovrix_Teach_Control(int mode, int station, int slot) {
    char line[48];
    std::string untaught = "station " + std::to_string(station) + " may not have been taught";
    if (mode == 1 && station >= FIRST_FIXED_STATION) {
        send_step("Robot Goto", slot == 1 ? "MOVE R9" : "MOVE R8", "the robot may not have moved");
    } else if (mode == 1) {
        gotoRun = GotoRun{1, station, slot, 0};
        if (goto_send_move())
            SetCtrlAttribute(robotPanel, ROBOT_GOTO_TIMER, ATTR_ENABLED, 1);
    } else if (station >= FIRST_FIXED_STATION) {
        send_step("Robot Teach", slot == 1 ? "TEACH RL" : "TEACH RE", untaught);
    } else {
        std::snprintf(line, sizeof line, "TEACH %d %d", station,
                      slot == TAUGHT_SLOT ? robot_value(ROBOT_SLOT6) : slot);
        send_step("Robot Teach", line, untaught);
    }
    return 1;
}

int Ovrix_Robot_Goto_Tick(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK || gotoRun.step == 0)
        return 0;
    bool answered = true;
    switch (K3rom_Seq_Status_Cmd(gotoRun.task, &answered)) {
    case 0:
        if (gotoRun.step == 3)
            goto_end();
        else {
            ++gotoRun.step;
            goto_send_move();
        }
        break;
    case -1:
        goto_end();
        seq_status_popup();
        break;
    default:
        if (!answered)
            goto_failed("Robot Goto", stopped_text("goto", nullptr).c_str());
        break;
    }
    return 0;
}

int Ovrix_Vac(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    char line[48];
    std::snprintf(line, sizeof line, "WRITE O4=%d O5=%d O1=%d", robot_value(ROBOT_VAC_O4),
                  robot_value(ROBOT_VAC_O5), robot_value(ROBOT_VAC_O1));
    send_step("Robot", line, "the vacuum outputs may not be as switched");
    return 0;
}

namespace {

// Each sensor's indicator shows its input bit, or dark and dimmed when the
// inputs were not read.
void show_sensors(bool known, int inputs) {
    const std::pair<int, int> SENSORS[] = {
        {ROBOT_VAC_IN_BIT1, 2}, {ROBOT_VAC_IN_BIT6, 64}, {ROBOT_VAC_IN_BIT0, 1}};
    for (auto [control, bit] : SENSORS) {
        SetCtrlVal(robotPanel, control, known ? inputs & bit : 0);
        SetCtrlAttribute(robotPanel, control, ATTR_DIMMED, known ? 0 : 1);
    }
}

} // namespace

int Ovrix_Vac_Poll(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK && event != EVENT_COMMIT)
        return 0;
    // Switched off (by the user, or by a poll that got no reply), the
    // sensors are no longer read, so they show nothing.
    if (robot_value(ROBOT_VAC_POLL) != 1) {
        show_sensors(false, 0);
        return 0;
    }
    // Only while the user looks at the sensors, so that no "READ I" comes
    // between the lines of other work.
    int active = 0;
    EasyTab_GetAttribute(mainPanel, tabCtrl, ATTR_EASY_TAB_ACTIVE_PANEL, &active);
    if (active != robotPanel)
        return 0;
    int status = REPLY_NONE;
    Ovrix_Query("READ I", &status);
    // A refusal (":N") is no input word: the sensors are unknown, not lit.
    int inputs = 0;
    bool known = status == REPLY_ACCEPTED && scan_accepted_value(recv_buff, &inputs);
    show_sensors(known, inputs);
    if (no_answer(status)) {
        SetCtrlVal(robotPanel, ROBOT_VAC_POLL, 0);
        poll_stopped("Robot", "vacuum sensor poll", "Switch Sensor poll on to start it again.");
    }
    return 0;
}

int Ovrix_Robot_Joy(int, int, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    send_joystick("Robot", switch_sign(robotPanel, ROBOT_JOY_XY), switch_sign(robotPanel, ROBOT_JOY_C),
                  switch_sign(robotPanel, ROBOT_JOY_R), switch_sign(robotPanel, ROBOT_JOY_T),
                  switch_sign(robotPanel, ROBOT_JOY_Z));
    return 0;
}

int Ovrix_Robot_Goto(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        station_command(1);
    return 0;
}

int Ovrix_Teach_Teach(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        station_command(2);
    return 0;
}

int Ovrix_Teach_Control_Context(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    bool fixed = robot_value(ROBOT_STATION) >= FIRST_FIXED_STATION;
    SetCtrlAttribute(robotPanel, ROBOT_SLOT_B, ATTR_VISIBLE, fixed ? 0 : 1);
    SetCtrlAttribute(robotPanel, ROBOT_SLOT_A, ATTR_VISIBLE, fixed ? 1 : 0);
    return 0;
}
