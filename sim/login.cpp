/*
 * Splits the client's typed bytes into lines and moves LoginGate from asking the user name, to the
 * password, to done. Any mismatch refuses the login and starts again at the name.
 */
#include "sim/login.h"

namespace sim {

namespace {
const char *const PASSWORD_PROMPT = "Password: ";
const char *const BANNER = "\r\nOXU interface ready.\r\n";
const char *const REFUSED = "\r\nLogin incorrect.\r\n";
// A name or password longer than this is not one.
constexpr size_t MAX_LOGIN_LINE = 256;
} // namespace

const char *LoginGate::prompt() {
    return "Login: ";
}

LoginGate::Step LoginGate::take(uint8_t b) {
    Step step;
    // CR is dropped and LF ends a line. A line that grows past 256 bytes ends at once, without
    // waiting for LF.
    if (b != '\n') {
        if (b != '\r')
            line_ += static_cast<char>(b);
        if (line_.size() <= MAX_LOGIN_LINE)
            return step;
    }
    if (state_ == State::User && line_.size() <= MAX_LOGIN_LINE) {
        user_ = line_;
        step.note = "user " + user_;
        step.reply = PASSWORD_PROMPT;
        state_ = State::Password;
    } else {
        bool ok = state_ == State::Password && user_ == expected_.user && line_ == expected_.password;
        step.note = ok ? "password accepted" : "password refused";
        step.reply = ok ? BANNER : REFUSED;
        step.refused = !ok;
        // A refusal goes back to the user name, so the client may try again.
        state_ = ok ? State::Done : State::User;
    }
    line_.clear();
    return step;
}

} // namespace sim
