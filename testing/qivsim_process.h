// qivsim run as a program of its own, for tests that treat the controller as
// a user's does: paused (SIGSTOP), resumed, killed and started again on the
// same endpoints.
#pragma once

#include "testing/temp_folder.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim {

class QivsimProcess {
public:
    // Starts `qivsim args...` (the qivsim built beside the tests).
    explicit QivsimProcess(std::vector<std::string> args);
    ~QivsimProcess();
    QivsimProcess(const QivsimProcess &) = delete;
    QivsimProcess &operator=(const QivsimProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // The next line of output, without its LF; empty at the deadline or the end.
    std::string line(unsigned timeoutMs = 10000);
    // What it printed up to the profile line: "tcp" -> "2323", "pty" -> its path...
    std::map<std::string, std::string> endpoints();
    // Exit status once it ended, -1 if it did not end in time.
    int wait(unsigned timeoutMs = 10000);
    void signal(int sig);

    void pause();
    void resume();
    // Kills it and starts it again with the same arguments, a TCP port picked
    // at the first start kept; returns the new endpoints (a new pty path).
    std::map<std::string, std::string> restart();

    // A controller that comes and goes as in a user's day, in cycles of 12 s:
    // it answers for 5 s, is paused for 3 s, answers for 2 s, is dead for 1 s
    // and starts again. Returns true when it was started again (new endpoints).
    bool follow(double seconds);
    const std::map<std::string, std::string> &where() const { return where_; }

private:
    void spawn();

    std::vector<std::string> args_;
    // The simulator's TMPDIR, where it keeps its pseudo-terminal's link: a
    // start that is killed leaves the link behind, and it goes with the rest
    // when the tests are done with the controller.
    TempFolder tmp_{"qivsim-process"};
    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
    std::map<std::string, std::string> where_;
    enum class State { Running, Paused, Dead } state_ = State::Running;
};

} // namespace sim
