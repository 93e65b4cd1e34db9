/*
 * Runs the simulator as a child process with its standard output on a pipe and its own TMPDIR, and
 * reads what it prints one line at a time. The constructor and restart both go through spawn,
 * which replaces the pipe and clears the buffered text. endpoints fills where_, and restart reads
 * it to keep the TCP port before killing and respawning. follow keeps state_ in step with the
 * signals it sends, so it assumes nothing else pauses, resumes or kills the process between its
 * calls.
 */
#include "testing/qivsim_process.h"

#include "sys/sys.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace sim {

QivsimProcess::QivsimProcess(std::vector<std::string> args) : args_(std::move(args)) {
    spawn();
}

QivsimProcess::~QivsimProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        ::close(out_);
}

void QivsimProcess::spawn() {
    std::vector<std::string> args = args_;
    args.insert(args.begin(), QIVSIM_PATH);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // TMPDIR comes first, and every inherited TMPDIR is dropped, so the child sees only the
    // temporary folder.
    std::vector<std::string> env{"TMPDIR=" + tmp_.path()};
    for (char **e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0)
            env.emplace_back(*e);
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    // The parent's pid is taken before the fork: should the test die before prctl takes effect,
    // getppid no longer matches and the child exits.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The simulator ends with the test, also one that crashes or is
        // stopped by its watchdog: left running, it would keep the test's
        // output open and its runner waiting.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        dup2(out[1], STDOUT_FILENO);
        execve(QIVSIM_PATH, argv.data(), envp.data());
        _exit(127);
    }
    ::close(out[1]);
    // The parent closed its write end, so read returns 0 once the simulator ends, and line then
    // returns empty.
    out_ = out[0];
    text_.clear();
}

std::string QivsimProcess::line(unsigned timeoutMs) {
    sys::Deadline deadline(timeoutMs);
    for (;;) {
        // text_ keeps bytes read past the last returned line, so a chunk holding several lines
        // serves them one call at a time.
        size_t lf = text_.find('\n');
        if (lf != std::string::npos) {
            std::string l = text_.substr(0, lf);
            text_.erase(0, lf + 1);
            return l;
        }
        pollfd p{out_, POLLIN, 0};
        char chunk[256];
        ssize_t n;
        if (::poll(&p, 1, static_cast<int>(deadline.remaining())) <= 0 ||
            (n = ::read(out_, chunk, sizeof chunk)) <= 0)
            return {};
        text_.append(chunk, static_cast<size_t>(n));
    }
}

std::map<std::string, std::string> QivsimProcess::endpoints() {
    where_.clear();
    // A line "pty /dev/pts/3" gives where_["pty"] = "/dev/pts/3"; reading stops at an empty result
    // or after the profile line.
    for (std::string l = line(); !l.empty(); l = line()) {
        size_t space = l.find(' ');
        where_[l.substr(0, space)] = l.substr(space + 1);
        if (l.rfind("profile ", 0) == 0)
            break;
    }
    return where_;
}

int QivsimProcess::wait(unsigned timeoutMs) {
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{pidfd, POLLIN, 0};
    bool ended = pidfd >= 0 && ::poll(&p, 1, static_cast<int>(timeoutMs)) == 1;
    ::close(pidfd);
    int status = 0;
    // On -1 pid_ is kept, so the destructor still kills and reaps the process.
    if (!ended || waitpid(pid_, &status, 0) != pid_)
        return -1;
    pid_ = -1;
    // A death by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void QivsimProcess::signal(int sig) {
    if (pid_ > 0)
        ::kill(pid_, sig);
}

void QivsimProcess::pause() {
    signal(SIGSTOP);
}

void QivsimProcess::resume() {
    signal(SIGCONT);
}

std::map<std::string, std::string> QivsimProcess::restart() {
    if (where_.empty())
        endpoints();
    // The port the first start reported replaces the --tcp argument, so the new process listens
    // where clients already connect.
    for (size_t i = 0; i + 1 < args_.size(); ++i)
        if (args_[i] == "--tcp" && where_.count("tcp"))
            args_[i + 1] = where_["tcp"];
    signal(SIGKILL);
    if (pid_ > 0)
        waitpid(pid_, nullptr, 0);
    pid_ = -1;
    ::close(out_);
    spawn();
    return endpoints();
}

bool QivsimProcess::follow(double seconds) {
    // At 27.5 s inCycle is 3.5, Running; at 34 s it is 10, Dead, until 36 s starts the next cycle.
    const double inCycle = seconds - 12.0 * int(seconds / 12.0);
    const State want = inCycle < 5    ? State::Running
                       : inCycle < 8  ? State::Paused
                       : inCycle < 10 ? State::Running
                                      : State::Dead;
    if (want == state_)
        return false;
    bool restarted = false;
    // A dead process is respawned and a paused one continued before the wanted state is applied.
    if (state_ == State::Dead) {
        restart();
        restarted = true;
    } else if (state_ == State::Paused) {
        resume();
    }
    if (want == State::Paused)
        pause();
    else if (want == State::Dead)
        signal(SIGKILL);
    state_ = want;
    return restarted;
}

} // namespace sim
