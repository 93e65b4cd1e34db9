// What the sheets' steps make of the controller's answers: a query's value,
// a command taken or not, a module that answered after a frame without a
// reply, and the one message that tells the user which step did not reach
// the controller.
#include "Kyv300.h"
#include "Kyv300_replies.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cstdio>
#include <string>

bool Ovrix_Ask(const char *line, int *value) {
    Ovrix_Send_Cmd(line);
    if (run_mode != RUN_MODE_ONLINE || Ovrix_Reply_Status != REPLY_ACCEPTED)
        return false;
    return scan_accepted_value(recv_buff, value);
}

bool Ovrix_Do(const char *line) {
    Ovrix_Send_Cmd(line);
    return run_mode == RUN_MODE_ONLINE && Ovrix_Reply_Status == REPLY_ACCEPTED;
}

std::string step_failure(const char *line, const std::string &consequence) {
    std::string why;
    if (run_mode != RUN_MODE_ONLINE)
        why = " was not sent: the controller is not online";
    else if (Ovrix_Reply_Status == REPLY_NONE)
        why = " got no reply from the controller";
    else if (Ovrix_Reply_Status == REPLY_REFUSED)
        why = std::string(" was refused by the controller (") + recv_buff + ")";
    else
        why = " got no value from the controller";
    std::string sent = line;
    sent.erase(sent.find_last_not_of(' ') + 1); // "MOVE X=1 Y=2 " ends in a blank
    return sent + why + ": " + consequence + ".";
}

void step_failed(const char *title, const char *line, const std::string &consequence) {
    MessagePopup(title, step_failure(line, consequence).c_str());
}

bool send_step(const char *title, const char *line, const std::string &consequence) {
    if (Ovrix_Do(line))
        return true;
    step_failed(title, line, consequence);
    return false;
}

bool frame_step(const char *title, const char *step) {
    if (run_mode == RUN_MODE_ONLINE)
        return true;
    std::string message = std::string(step) + " was not sent: the controller is not online.";
    MessagePopup(title, message.c_str());
    return false;
}

bool module_answers(int module) {
    testbusy(module);
    return QIV_error == 0;
}

void poll_stopped(const char *title, const char *poll, const char *restart) {
    std::string message =
        std::string("No reply from the controller: the ") + poll + " has stopped.\n" + restart;
    MessagePopup(title, message.c_str());
}
