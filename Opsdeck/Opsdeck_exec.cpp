// The run-list executor: a state machine stepped once per tick of the run
// timer. It sends a line, waits by the kind of line until the controller
// reports the work done, and moves on to the next line.
#include "Kyv300.h"
#include "Opsdeck.h"
#include "OpsdeckPanels.h"

#include "panel/panel.h"

#include <cstdio>

ExecRecord exec_data = {};

namespace {

enum ExecState {
    STATE_IDLE = 0,
    STATE_ADVANCE = 3,
    STATE_SEND = 4,
    STATE_WAIT_SEQUENCE = 5,
    STATE_WAIT_MODULE = 6,
    STATE_WAIT_ASCII = 7,
    STATE_WAIT_SLIDE = 8,
    STATE_WAIT_MULTI = 9,
};

constexpr int STATUS_REPLY_MAX = 20;

// Counts the calls that stop, reset or start the run, so the send state
// can tell that the line it sent ('*end', '*chain') drove the run itself.
int run_changes = 0;

bool online() {
    return run_mode == RUN_MODE_ONLINE;
}

void busy_led(int on) {
    SetCtrlVal(mainPanel, MAIN_BUSY_LED, on);
}

void sequence_error() {
    exec_data.state = STATE_IDLE;
    seq_status_popup();
}

// A line or a wait's status query got no reply: the run stops rather than
// ask a silent controller again on every tick, and says so once.
void no_reply() {
    busy_led(0);
    exec_data.state = STATE_IDLE;
    char restart[64];
    std::snprintf(restart, sizeof restart, "Press Start to send line %d again.", exec_data.line + 1);
    poll_stopped("Run", "run", restart);
}

bool expects_reply(int type) {
    return type == LINE_ASCII || type == LINE_SEQUENCE || type == LINE_SLIDE_SEQUENCE;
}

void send_line() {
    if (exec_data.line < 0 || exec_data.line >= run_list_count()) {
        exec_data.state = STATE_IDLE;
        return;
    }
    std::string line = run_list_line(exec_data.line);
    SetCtrlIndex(runPanel, RUN_LIST, exec_data.line);
    int changes = run_changes;
    Ovrix_Send_Cmd(line.c_str());
    if (Ovrix_Error) {
        exec_data.state = STATE_IDLE;
        return;
    }
    // A lost link stopped the run on its own: it is told here.
    if (Ovrix_Reply_Status == REPLY_LOST ||
        (expects_reply(exec_data.type) && no_answer(Ovrix_Reply_Status))) {
        no_reply();
        return;
    }
    if (run_changes != changes)
        return;
    switch (exec_data.type) {
    case LINE_ASCII:
        exec_data.state = k3rom_mode ? STATE_WAIT_MULTI : STATE_WAIT_ASCII;
        break;
    case LINE_LOW_LEVEL:
        exec_data.state = STATE_WAIT_MODULE;
        break;
    case LINE_SEQUENCE:
        exec_data.state = STATE_WAIT_SEQUENCE;
        break;
    case LINE_SLIDE_SEQUENCE:
        exec_data.state = STATE_WAIT_SLIDE;
        break;
    default:
        exec_data.state = STATE_ADVANCE;
        break;
    }
}

void advance() {
    int count = run_list_count(), repeat = 0, steps = 0;
    GetCtrlVal(runPanel, RUN_REPEAT, &repeat);
    GetCtrlVal(runPanel, RUN_STEPS, &steps);
    SetCtrlVal(runPanel, RUN_STEPS, steps + 1);
    exec_data.state = STATE_SEND;
    int finished = exec_data.line++;
    if (finished >= count - 1) {
        exec_data.line = 0;
        if (!repeat)
            exec_data.state = STATE_IDLE;
    }
}

// The end of a wait: the busy LED goes out and the run advances.
void done() {
    busy_led(0);
    exec_data.state = STATE_ADVANCE;
}

} // namespace

void cmd_execute(void) {
    int step = 0;
    GetCtrlVal(mainPanel, MAIN_STEP_LED, &step);
    SetCtrlVal(mainPanel, MAIN_STEP_LED, !step);
    bool answered = true;
    int busy = 0;
    switch (exec_data.state) {
    case STATE_SEND:
        send_line();
        break;
    case STATE_ADVANCE:
        advance();
        break;
    case STATE_WAIT_SEQUENCE:
        busy_led(1);
        switch (K3rom_Seq_Status_Cmd(exec_data.task, &answered)) {
        case 0:
            done();
            break;
        case -1:
            busy_led(0);
            sequence_error();
            break;
        default:
            if (!answered)
                no_reply();
            break;
        }
        break;
    // Without a link nothing can report the work done: the waits of the
    // other kinds end as the status polls do.
    case STATE_WAIT_MODULE:
        if (!online()) {
            done();
            break;
        }
        busy = testbusy(exec_data.module);
        if (QIV_error)
            no_reply();
        else if (busy == 0)
            done();
        else
            busy_led(1);
        break;
    case STATE_WAIT_ASCII:
        if (!online()) {
            done();
            break;
        }
        busy = high_level_busy(&answered);
        if (!answered)
            no_reply();
        else if (busy == 0)
            done();
        else
            busy_led(1);
        break;
    case STATE_WAIT_SLIDE:
        if (online() && high_level_busy(&answered) != 0) {
            if (answered)
                busy_led(1);
            else
                no_reply();
            break;
        }
        busy_led(0);
        switch (Slide_Seq_Status_Cmd(&answered)) {
        case 0:
            exec_data.state = STATE_ADVANCE;
            break;
        case -1:
            sequence_error();
            break;
        default:
            if (!answered)
                no_reply();
            break;
        }
        break;
    case STATE_WAIT_MULTI:
        if (K3rom_Seq_Status_Cmd(-1, &answered) == 0)
            done();
        else if (!answered)
            no_reply();
        else
            busy_led(1);
        break;
    default:
        break;
    }
}

int run_ctrl(int code, int /*arg*/) {
    switch (code) {
    case RUN_TICK:
        if (exec_data.state != STATE_IDLE)
            cmd_execute();
        break;
    case RUN_STOP:
        exec_data.state = STATE_IDLE;
        ++run_changes;
        break;
    case RUN_RESET_LIST:
        exec_data.line = 0;
        exec_data.state = STATE_IDLE;
        ++run_changes;
        break;
    case RUN_START:
        exec_data.state = STATE_SEND;
        ++run_changes;
        break;
    default:
        break;
    }
    return 0;
}

int Ovrix_Timer(int /*panel*/, int /*control*/, int event, void * /*callbackData*/, int /*eventData1*/,
                int /*eventData2*/) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    int buttons_on = 0;
    GetCtrlVal(setupPanel, SETUP_JOYSTICK_BUTTONS, &buttons_on);
    if (!online()) {
        run_ctrl(RUN_TICK, 0);
        return 0;
    }
    int button = buttons_on ? read_joystick_buttons() : 0;
    if (buttons_on && QIV_error) {
        SetCtrlVal(setupPanel, SETUP_JOYSTICK_BUTTONS, 0);
        poll_stopped("Run", "joystick button poll", "Switch Joystick buttons on to read them again.");
        return 0;
    }
    switch (button) {
    case 0:
        run_ctrl(RUN_TICK, 0);
        break;
    case 3:
        run_ctrl(RUN_START, 0);
        break;
    case 4:
        run_ctrl(RUN_STOP, 0);
        break;
    default: // 1 and 2 hold the run
        break;
    }
    return 0;
}

void seq_status_popup(void) {
    MessagePopup("Seq Status", "Sequence Error !!!");
}

int K3rom_Seq_Status_Cmd(int task, bool *answered) {
    if (answered)
        *answered = true;
    if (!online())
        return 0;
    char command[32];
    if (task == -1)
        std::snprintf(command, sizeof command, "STATUS \r ");
    else
        std::snprintf(command, sizeof command, "STATUS %d \r ", task);
    put_high_level(command);
    char reply[STATUS_REPLY_MAX + 1];
    if (get_high_level(reply, STATUS_REPLY_MAX) <= 0) {
        if (answered)
            *answered = false;
        return 1; // no reply: still busy as far as anyone knows
    }
    int err = 0;
    switch (parse_high_status_error(reply, &err)) {
    case 'A':
        return 0;
    case 'B':
        return 1;
    case 'N':
        return err == 0 ? 0 : -1;
    default:
        return -1;
    }
}

int Slide_Seq_Status_Cmd(bool *answered) {
    if (answered)
        *answered = true;
    if (!online())
        return 0;
    put_high_level("SLSTATUS \r");
    char reply[STATUS_REPLY_MAX + 1];
    if (get_high_level(reply, STATUS_REPLY_MAX) <= 0) {
        if (answered)
            *answered = false;
        return 1;
    }
    int err = 0;
    int letter = parse_high_status_error(reply, &err);
    Ovrix_Error = err;
    if (letter == 'B') {
        DebugPrintf("Busy\n");
        return 1;
    }
    if (letter == 'N' && err == 0) {
        DebugPrintf("Done\n");
        return 0;
    }
    if (letter == 'N')
        DebugPrintf("Error \n");
    return -1;
}
