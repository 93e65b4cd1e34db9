// The dispatcher of run-list lines: '!' frames, '$' terminal text and ASCII
// command lines with their replies. Keyword lines are in Opsdeck_script.
#include "Kyv300.h"
#include "Opsdeck.h"
#include "OpsdeckPanels.h"

#include "panel/panel.h"

#include <cctype>
#include <cstdio>
#include <cstring>

char send_buff[1024];
int Ovrix_Error = 0;
int Ovrix_Reply_Status = REPLY_NONE;
int link_lost_error = 0;

void link_led(int colour, int on) {
    SetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_ON_COLOR, colour);
    SetCtrlVal(mainPanel, MAIN_LINK_LED, on);
}

void link_led_off(void) {
    SetCtrlVal(mainPanel, MAIN_LINK_LED, 0);
}

void show_status(const char *text) {
    SetCtrlVal(runPanel, RUN_STATUS, text);
}

bool no_answer(int status) {
    return status == REPLY_LOST || (run_mode == RUN_MODE_ONLINE && status == REPLY_NONE);
}

void Ovrix_Close_Link(void) {
    system_close();
    for (auto &m : module)
        m.present = 0;
    SetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_LABEL_TEXT, "CLOSED");
    run_mode = RUN_MODE_CLOSED;
}

bool Ovrix_Link_Lost(void) {
    if (run_mode == RUN_MODE_ONLINE && link_failure() != 0) {
        link_lost_error = link_failure();
        Ovrix_Close_Link();
        run_ctrl(RUN_STOP, 0);
    }
    return link_lost_error != 0;
}

namespace {

constexpr int REPLY_MAX = 20;

void show_input(const char *line) {
    SetCtrlVal(runPanel, RUN_INPUT, line);
}

// The line in send_buff, cut to the longest line the list holds.
void take_line(const char *line) {
    std::strncpy(send_buff, line ? line : "", RUN_LINE_MAX);
    send_buff[RUN_LINE_MAX] = '\0';
}

// A line for the controller that was sent, or was not sent for want of a
// link: a lost link makes its status REPLY_LOST, and the LED, lit while a
// line goes out, goes out. Returns `result`.
int sent_or_lost(int result) {
    if (Ovrix_Link_Lost()) {
        Ovrix_Reply_Status = REPLY_LOST;
        link_led_off();
    }
    return result;
}

// A line for the controller while not online: shown, not sent.
int shown_only() {
    link_led_off();
    show_input(send_buff);
    return sent_or_lost(0);
}

// Sends send_buff with its CR and reads one reply line into recv_buff.
// Returns the reply's value; *status tells what came back.
int exchange_ascii(int *status) {
    std::strcat(send_buff, "\r");
    put_high_level(send_buff);
    DebugPrintf("high level command: %s\n", send_buff);
    int got = get_high_level(recv_buff, REPLY_MAX);
    if (got <= 0) {
        *status = Ovrix_Link_Lost() ? REPLY_LOST : REPLY_NONE;
        return -1;
    }
    if (recv_buff[1] == 'N') {
        *status = REPLY_REFUSED;
        return -1;
    }
    *status = REPLY_ACCEPTED;
    return parse_value(recv_buff);
}

} // namespace

int Ovrix_Send_Cmd(const char *line) {
    take_line(line);
    std::strcpy(exec_data.cmd, send_buff);
    Ovrix_Reply_Status = REPLY_NONE;
    switch (send_buff[0]) {
    case '!':
        if (run_mode == RUN_MODE_ONLINE)
            return sent_or_lost(Ovrix_Send_Lowlevel(send_buff));
        return shown_only();
    case '$':
        DebugPrintf("Sending to Terminal Port\n");
        return sent_or_lost(Ovrix_Send_Terminal(send_buff));
    case '*':
        return Ovrix_Script_Control(send_buff);
    default:
        break;
    }
    if (run_mode != RUN_MODE_ONLINE)
        return shown_only();
    link_led(VAL_RED, 1);
    exec_data.type = LINE_ASCII;
    show_input(send_buff);
    Ovrix_Error = 0;
    int value = exchange_ascii(&Ovrix_Reply_Status);
    if (Ovrix_Reply_Status == REPLY_REFUSED)
        Ovrix_Error = 1;
    if (k3rom_mode) {
        exec_data.task = value;
        DebugPrintf("K3rom task %d for command %s\n", value, send_buff);
    }
    for (char *c = send_buff; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (is_sequence_command(k3rom_mode ? seq_cmd_list : sl_seq_cmd_list, send_buff)) {
        exec_data.type = k3rom_mode ? LINE_SEQUENCE : LINE_SLIDE_SEQUENCE;
        DebugPrintf("Slide Loader Command: %s\n", send_buff);
    }
    show_status(recv_buff);
    link_led_off();
    return value;
}

int Ovrix_Query(const char *line, int *status) {
    *status = Ovrix_Reply_Status = REPLY_NONE;
    if (run_mode != RUN_MODE_ONLINE) {
        sent_or_lost(0);
        *status = Ovrix_Reply_Status;
        return 0;
    }
    take_line(line);
    link_led(VAL_RED, 1);
    int value = exchange_ascii(status);
    Ovrix_Reply_Status = *status;
    show_status(recv_buff);
    link_led_off();
    return value;
}

int Ovrix_Vac_Status(void) {
    Ovrix_Send_Cmd("READ I");
    return 1;
}

int Ovrix_Send_Lowlevel(char *text) {
    link_led(VAL_GREEN, 1);
    if (k3rom_mode)
        K3_binary_mode();
    exec_data.type = LINE_LOW_LEVEL;
    int v[LL_MAX_VALUES] = {};
    int n = Low_Level_Cmd_String_Parse(text, v);
    if (n > 0)
        exec_data.module = v[0];
    int result = 1;
    // The count byte carries the low eight bits of the count; a frame
    // carries as many data bytes as its count byte says.
    int count = n >= 3 && v[2] > 0 ? v[2] & 0xFF : 0;
    char status[64];
    switch (n) {
    case 2:
        put_cmd(v[0], v[1], -1);
        put_end();
        show_status("Low level command ");
        break;
    case 3:
        put_cmd(v[0], v[1], v[2]);
        put_end();
        if (count > 0) {
            int value = readdata(count);
            Ovrix_Reply_Status = QIV_error ? REPLY_NONE : REPLY_ACCEPTED;
            std::snprintf(status, sizeof status, "Low level read : %d ", value);
            show_status(status);
        } else {
            show_status("Low level no data write");
        }
        break;
    case 4:
        put_cmd(v[0], v[1], v[2]);
        if (count == 6) {
            writedata(v[3], 3);
            writedata(0, 3); // the line gives no value for the second half
        } else {
            writedata(v[3], count);
        }
        put_end();
        show_status("Low level command write");
        break;
    case 5:
        if (v[2] == 6) {
            put_cmd(v[0], v[1], 6);
            writedata(v[3], 3);
            writedata(v[4], 3);
            put_end();
            show_status("Low level two number command write");
        } else {
            show_status("Low level two number error");
        }
        break;
    default:
        show_status("Low level command error !");
        result = -1;
        break;
    }
    if (k3rom_mode)
        K3_ascii_mode();
    link_led_off();
    return result;
}

int Ovrix_Send_Terminal(char *text) {
    link_led(VAL_GREEN, 1);
    K3_terminal_mode(1);
    exec_data.type = LINE_TERMINAL;
    put_high_level(text + 1);
    put_high_level("\r");
    K3_terminal_mode(0);
    return 1;
}
