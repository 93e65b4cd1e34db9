// The random-input test of a panel program. A panel program ends its process
// when it gives up on the controller ("System not responding", exit(0)) and
// its main returns when the user quits, so each start of the program runs in
// a process of its own, forked from the test's, on an X server of its own,
// with the monkey's clicks and keys answering its popups as they come. When
// that process ends as the program may end (exit code 0), the next start
// takes over for the rest of the run; any other end (a crash, a sanitizer
// report, the watchdog's stall report) fails the test. The controller's
// schedule runs in the test's process throughout, so that it keeps its own
// clock across the program's starts.
//
// Link `qiv_panel_monkey`. The test's process must not have made its
// windows or threads before the run: each start is a fork of it.
#pragma once

#include "testing/ui/monkey.h"

#include <functional>
#include <string>
#include <vector>

namespace panel::test {

struct ProgramMonkey {
    // Seed, seconds (the whole run), stall limit, the end's time, typed lines
    // and the places not to click; QIV_MONKEY_SEED and QIV_MONKEY_SECONDS
    // override the first two. Each start of the program gets a seed of its
    // own, made from the run's seed and the start's number.
    ui::test::Monkey monkey;
    // The program as its main runs it (started, its event loop run, its exit
    // code returned once that loop ends), with its name as argv[0] and the
    // folder of its panel files. It runs in its own process, inside the
    // monkey's run, so that popups of the start are answered.
    const char *name = "";
    int (*main)(int argc, char *argv[]) = nullptr;
    std::string panels;
    // Where everything the program writes goes: its registry, its home and
    // its working folder. The serial ports are named there too: COM1 is a
    // link to the controller's pseudo-terminal, moved when the controller
    // starts again on a new one, and every other port number names a path
    // that does not exist, so that no number the monkey types into a port
    // field reaches a port of the machine.
    std::string folder;
    // The arguments of the qivsim that the run pauses, resumes and restarts
    // on its schedule; it serves COM1 on a pseudo-terminal (--pty).
    std::vector<std::string> qivsim;
    // Called in the test's process before each start, with its number from 0
    // (the test puts the program's stored settings back here).
    std::function<void(int)> beforeStart;
};

// Runs the program start after start until the run's time is up. Fails the
// test on a start that ended otherwise than the program may end, and on a
// third of the run without a step on the program's windows. Returns why the
// program could not run at all (no X server), for the test to skip; empty
// when it ran.
std::string runProgramMonkey(const ProgramMonkey &program);

} // namespace panel::test
