// Random input for a program's windows, as a careless user gives it: clicks
// at random points of the visible windows, random keys (Tab, Enter, Escape,
// letters, digits, arrows, Ctrl+A/C/V), typed command lines, pastes from an
// empty, a text and a large clipboard; boxes are answered by the same clicks
// and keys as they come. It runs for a while from a fixed seed and fails on
// an event loop that stops for longer than the program may wait, and on an
// end that does not come in its time (a box that will not close, a
// program's loop that does not return when asked to quit). A crash or
// a sanitizer report ends the test's process; the seed and the last events
// are printed then too, so that a run can be replayed
// (QIV_MONKEY_SEED=N QIV_MONKEY_SECONDS=S).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui::test {

struct Monkey {
    unsigned seed = 1;              // QIV_MONKEY_SEED overrides
    double seconds = 25;            // QIV_MONKEY_SECONDS overrides
    std::uint32_t stallLimitMs = 0; // the longest wait the program may make, plus a second
    // Lines a user of the program types (each followed by Enter).
    std::vector<std::string> lines;
    // Called before each step with the seconds since the start: the test
    // stops, resumes and restarts the controller on its schedule here.
    std::function<void(double)> schedule;
    // True for a place not to click: `label` is the text of the button or
    // menu item under the pointer (an Exit that would end the run).
    std::function<bool(QWidget *target, const QString &label)> avoid;
    // Called when no window of the program is shown any more (a dialog
    // program ended by Escape): the test starts the program again.
    std::function<void()> whenNoWindow;
    // Called once when the run's time is up, before the boxes still open are
    // closed: asks a program that whenNoWindow started in a loop of its own
    // to end that loop.
    std::function<void()> quit;
    // How long the run's end may take: the boxes still open closed as they
    // come, and the loop of a program the run started returned. A run that
    // cannot end in that time is reported with where the main thread stands.
    double endSeconds = 30;
    // Told of each step on one of the program's windows and each wait that
    // kept them painted, with the seconds since the run's start.
    std::function<void(double)> alive;
};

// The seconds a run of `monkey` lasts: QIV_MONKEY_SECONDS, else its own.
double runSeconds(const Monkey &monkey);

// Runs `monkey` to its end; returns the number of steps taken. The event
// loop runs throughout (boxes are answered from inside their own loops).
int runMonkey(const Monkey &monkey);

// Runs `monkey` on a program and fails the test when a third of the run
// passed without a step on the program's windows or a wait that kept them
// painted: each third has its own clipboard and its part of the
// controller's schedule, and a run that missed one did not do its work,
// however fast or slow the machine is.
void runMonkeyThroughout(const Monkey &monkey);

// Which third of a run of `seconds` the time `t` falls in (0..2).
int thirdOfRun(double t, double seconds);
// Fails the test for each third of a run in which nothing was seen of the
// program (`alive` counts steps and painted waits).
void expectAliveInEveryThird(const int (&alive)[3]);

} // namespace ui::test
