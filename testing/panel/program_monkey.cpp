#include "testing/panel/program_monkey.h"

#include "panel/panel.h"
#include "panel/panel_files.h"
#include "panel/rs232.h"

#include "testing/ui/test_display.h"
#include <ui/application.h>

#include "testing/qivsim_process.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace panel::test {
namespace {

// The exit code of a start that found no X server.
constexpr int NO_DISPLAY = 77;
// How much longer than the run's time and the end's own time a start may
// take before it counts as stuck: a start's clock begins once its X server
// and first windows are up, and the monkey itself reports an end that takes
// longer than its time; this is for a start that cannot even do that.
constexpr double STUCK_SECONDS = 30;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

unsigned seedOfStart(unsigned seed, int start) {
    return seed ^ (static_cast<unsigned>(start) * 0x9E3779B9u);
}

// What a new process pays once for its first window and its first box (the
// X connection, the fonts, the style, the icon theme) is paid before the
// monkey's watchdog runs, so that the program's first wait is measured on
// its own.
void showFirstWindows() {
    QWidget first;
    auto *layout = new QVBoxLayout(&first);
    layout->addWidget(new QLabel(QStringLiteral("Label 0123"), &first));
    layout->addWidget(new QLineEdit(QStringLiteral("text"), &first));
    layout->addWidget(new QPushButton(QStringLiteral("Button"), &first));
    first.show();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Box"), QStringLiteral("Text"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    box.show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// The program's process ends as soon as its end is asked for, with the
// program's status, before static objects go: the monkey's watchdog still
// runs on its own thread, and a teardown or leak check meanwhile would be
// taken for a stalled event loop (a leak check with the watchdog stopped in
// the middle of its report could hang for good).
void endNow(int status, void *) {
    std::signal(SIGUSR2, SIG_IGN);
    std::fflush(nullptr);
    _exit(status);
}

// The program's process: its own X server, the monkey's run with the
// program started on the first step (no window is shown yet), and its end
// as the program's main returns.
// `steps` counts the steps on the program's windows (and the waits that
// kept them painted) in each third of the run's `runSeconds`; this start
// begins `seconds` before the run's end.
[[noreturn]] void runStart(const ProgramMonkey &program, unsigned seed, double seconds, double runSeconds,
                           int *steps) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(program.folder.c_str()) != 0) {
        std::fprintf(stderr, "monkey: cannot work in %s\n", program.folder.c_str());
        _exit(1);
    }
    // The start's own seed and time, not the run's.
    unsetenv("QIV_MONKEY_SEED");
    unsetenv("QIV_MONKEY_SECONDS");
    if (std::string why = ui::test::useOwnXServer(); !why.empty()) {
        std::fprintf(stderr, "monkey: %s\n", why.c_str());
        std::fflush(stderr);
        _exit(NO_DISPLAY);
    }
    ui::ensureEventLoop();
    showFirstWindows();
    on_exit(endNow, nullptr);
    ui::test::Monkey m = program.monkey;
    m.seed = seed;
    m.seconds = seconds;
    m.alive = [steps, begun = runSeconds - seconds, runSeconds](double t) {
        ++steps[ui::test::thirdOfRun(begun + t, runSeconds)];
    };
    // The end of the run's time ends the program's loop as its Quit does.
    m.quit = [] { QuitUserInterface(0); };
    bool started = false;
    m.whenNoWindow = [&] {
        // Between two windows of a running program there is nothing to do.
        if (started)
            return;
        started = true;
        panel::addPanelFolder(program.panels);
        std::string name = program.name;
        char *argv[] = {name.data(), nullptr};
        int code = program.main(1, argv);
        std::fflush(nullptr);
        if (code != 0)
            std::fprintf(stderr, "monkey: the program's main returned %d\n", code);
        std::exit(code != 0 ? code : ::testing::Test::HasFailure() ? 1 : 0);
    };
    ui::test::runMonkey(m);
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

// COM1 as a link in the folder, moved when the controller starts again on
// another pseudo-terminal; every other port number names nothing.
class Ports {
public:
    Ports(const std::string &folder, const std::string &com1) : link_(folder + "/com1") {
        for (int n = 2; n <= RS232_MAX_PORT; ++n)
            setenv(("QIV_COM" + std::to_string(n)).c_str(), (folder + "/no-port").c_str(), 1);
        setenv("QIV_COM1", link_.c_str(), 1);
        moveCom1(com1);
    }
    void moveCom1(const std::string &device) {
        // A new link renamed over the old one: an open finds one or the other.
        std::error_code ignored;
        std::filesystem::remove(link_ + ".new", ignored);
        std::filesystem::create_symlink(device, link_ + ".new", ignored);
        std::filesystem::rename(link_ + ".new", link_, ignored);
    }

private:
    std::string link_;
};

std::string describeEnd(int status) {
    char text[96];
    if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "was ended by signal %d (%s)", WTERMSIG(status),
                      strsignal(WTERMSIG(status)));
    else
        std::snprintf(text, sizeof text, "ended with exit code %d", WEXITSTATUS(status));
    return text;
}

} // namespace

std::string runProgramMonkey(const ProgramMonkey &program) {
    const char *seedText = std::getenv("QIV_MONKEY_SEED");
    const unsigned seed =
        seedText && *seedText ? unsigned(std::strtoul(seedText, nullptr, 10)) : program.monkey.seed;
    const double seconds = ui::test::runSeconds(program.monkey);
    setenv("QIV_REGISTRY", (program.folder + "/registry").c_str(), 1);
    setenv("HOME", program.folder.c_str(), 1);
    sim::QivsimProcess controller(program.qivsim);
    if (!controller.started()) {
        ADD_FAILURE() << "qivsim did not start";
        return {};
    }
    Ports ports(program.folder, controller.endpoints()["pty"]);
    // The controller keeps its schedule from the run's start, across starts.
    auto follow = [&](double t) {
        if (controller.follow(t))
            ports.moveCom1(controller.where().at("pty"));
    };
    std::fprintf(stderr,
                 "monkey: seed %u for %g s, each start of the program in a process of its own "
                 "(QIV_MONKEY_SEED=%u QIV_MONKEY_SECONDS=%g replays it)\n",
                 seed, seconds, seed, seconds);
    // The steps of every start on the program's windows in each third of
    // the run, counted where the test's process reads them.
    constexpr size_t stepsSize = 3 * sizeof(int);
    void *shared = mmap(nullptr, stepsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        ADD_FAILURE() << "no shared page for the step count";
        return {};
    }
    int(&steps)[3] = *static_cast<int(*)[3]>(shared);
    std::fill(std::begin(steps), std::end(steps), 0);
    const auto began = std::chrono::steady_clock::now();
    std::string whyNot;
    for (int start = 0;; ++start) {
        follow(secondsSince(began));
        const double left = seconds - secondsSince(began);
        if (left < 1)
            break;
        if (program.beforeStart)
            program.beforeStart(start);
        const unsigned startSeed = seedOfStart(seed, start);
        std::fprintf(stderr, "monkey: start %d of the program at %.1f s, seed %u for %.1f s\n", start,
                     seconds - left, startSeed, left);
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            ADD_FAILURE() << "cannot fork the program's process";
            break;
        }
        if (pid == 0)
            runStart(program, startSeed, left, seconds, steps);
        // The controller's schedule runs while the program's process lives;
        // one that overruns the run's time is asked for its stack and ended.
        int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        bool stuck = false;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, pidfd >= 0 ? 1 : 0, 20);
            const double now = secondsSince(began);
            follow(now);
            if (!stuck && now > seconds + program.monkey.endSeconds + STUCK_SECONDS) {
                stuck = true;
                ADD_FAILURE() << "start " << start << " of the program did not end with the run's time";
                ::kill(pid, SIGUSR2); // the monkey's report of where the program stands
            }
            if (stuck && now > seconds + program.monkey.endSeconds + STUCK_SECONDS + 10)
                ::kill(pid, SIGKILL);
        }
        if (pidfd >= 0)
            ::close(pidfd);
        if (WIFEXITED(status) && WEXITSTATUS(status) == NO_DISPLAY) {
            whyNot = "no X server for the program";
            break;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "start " << start << " of the program (seed " << startSeed << ") "
                          << describeEnd(status);
            break;
        }
    }
    const int taken[3] = {steps[0], steps[1], steps[2]};
    munmap(shared, stepsSize);
    std::fprintf(stderr,
                 "monkey: %d steps on the program's windows (%d, %d and %d in the thirds of the run)\n",
                 taken[0] + taken[1] + taken[2], taken[0], taken[1], taken[2]);
    if (whyNot.empty())
        ui::test::expectAliveInEveryThird(taken);
    return whyNot;
}

} // namespace panel::test
