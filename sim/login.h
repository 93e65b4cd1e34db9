// The login a TCP client passes before it reaches the controller: "Login: ",
// the user name and CR LF, "Password: ", the password and CR LF, then a
// banner; wrong credentials are refused.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

struct Login {
    std::string user;
    std::string password;
};

class LoginGate {
public:
    explicit LoginGate(Login expected) : expected_(std::move(expected)) {}

    static const char *prompt(); // sent when the client connects

    struct Step {
        std::string reply; // to send now (a prompt, the banner or the refusal)
        std::string note;  // for the transcript: the user name or the outcome, never the password
        bool refused = false;
    };
    // Takes one byte of what the client typed.
    Step take(uint8_t b);
    bool done() const { return state_ == State::Done; }

private:
    enum class State { User, Password, Done };
    Login expected_;
    State state_ = State::User;
    std::string user_;
    std::string line_;
};

} // namespace sim
