// What the sheets' steps make of the controller's answers: a query's value,
// a command taken or not, a module that answered after a frame without a
// reply, and the one message that tells the user which step did not reach
// the controller.
#include "Kyv300.h"
#include "Kyv300_replies.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"
#include "panel/rs232.h"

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

namespace {

// "link to the controller was lost (Input/output error on the port)"
std::string lost_cause() {
    std::string reason = GetRS232ErrorString(link_lost_error);
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return "link to the controller was lost (" + reason + ")";
}

std::string reopen_hint() {
    return "Send *com " + std::to_string(set_port) + " to open it again.";
}

} // namespace

std::string step_failure(const char *line, const std::string &consequence) {
    std::string why;
    bool lost = Ovrix_Reply_Status == REPLY_LOST;
    if (lost)
        why = " was not sent: the " + lost_cause();
    else if (run_mode != RUN_MODE_ONLINE)
        why = " was not sent: the controller is not online";
    else if (Ovrix_Reply_Status == REPLY_NONE)
        why = " got no reply from the controller";
    else if (Ovrix_Reply_Status == REPLY_REFUSED)
        why = std::string(" was refused by the controller (") + recv_buff + ")";
    else
        why = " got no value from the controller";
    std::string sent = line;
    sent.erase(sent.find_last_not_of(' ') + 1); // "MOVE X=1 Y=2 " ends in a blank
    std::string text = sent + why + (consequence.empty() ? "" : ": " + consequence) + ".";
    return lost ? text + "\n" + reopen_hint() : text;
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
    std::string message = std::string(step) + " was not sent: ";
    message +=
        Ovrix_Link_Lost() ? "the " + lost_cause() + ".\n" + reopen_hint() : "the controller is not online.";
    MessagePopup(title, message.c_str());
    return false;
}

bool module_answers(int module) {
    testbusy(module);
    return QIV_error == 0;
}

std::string stopped_text(const char *what, const char *restart) {
    // A poll that met a failed port closes the link here.
    if (Ovrix_Link_Lost())
        return "The " + lost_cause() + ": the " + what + " has stopped.\n" + reopen_hint();
    std::string text = std::string("No reply from the controller: the ") + what + " has stopped.";
    return restart ? text + "\n" + restart : text;
}

void poll_stopped(const char *title, const char *poll, const char *restart) {
    MessagePopup(title, stopped_text(poll, restart).c_str());
}
