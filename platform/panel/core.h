// The C++ core behind panel.h: the panels by handle, the callbacks by name,
// event delivery, the event loops and the hold on timer ticks.
#pragma once

#include "panel/panel.h"

#include <sys/sys.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;

namespace panel {

class Panel;
class PanelControl;

// A control value or attribute value, of one of the data types.
struct Value {
    int type = 0; // VAL_INTEGER, VAL_DOUBLE, VAL_STRING
    int i = 0;
    double d = 0;
    std::string s;
    void *p = nullptr; // ATTR_CALLBACK_DATA
    static Value ofInt(int v) { return {VAL_INTEGER, v, 0, {}, nullptr}; }
    static Value ofDouble(double v) { return {VAL_DOUBLE, 0, v, {}, nullptr}; }
    static Value ofString(std::string v) { return {VAL_STRING, 0, 0, std::move(v), nullptr}; }
    bool operator==(const Value &o) const { return type == o.type && i == o.i && d == o.d && s == o.s; }
};

class Core {
public:
    // Panels.
    int add(std::unique_ptr<Panel> panel); // returns the handle
    Panel *find(int handle) const;
    // The panels installed with InstallPopup, the last on top.
    std::vector<int> popups;
    // Removes the panel and its child panels (from the popups too); false
    // for an unknown handle.
    bool discard(int handle);
    std::vector<int> handles() const;

    // Callbacks by name.
    std::map<std::string, CtrlCallbackPtr> callbacks;

    // Runs the control's callback for an event the user caused.
    void deliver(PanelControl &control, int event, int eventData1 = 0, int eventData2 = 0);

    // Event loops.
    std::vector<QEventLoop *> loops;
    int getUserEventDepth = 0;
    // A quit asked for: it ends every loop and GetUserEvent wait, and every
    // one started after it, until the outermost RunUserInterface returns.
    bool quitting = false;
    int quitCode = 0;
    unsigned discardGeneration = 0;
    int lastDiscarded = 0;
    struct Commit {
        int panel;
        int control;
    };
    // Made while a GetUserEvent runs; one it does not return (two came in
    // one batch of events) waits for the next, until dropLeftCommits.
    std::deque<Commit> commits;
    // Outside a wait, the loop hands an event to a callback: commits left by
    // the last wait are past, as the loop would have taken them first.
    void dropLeftCommits();

    // The hold on ticks and deferred callbacks (popups, Delay, blocking waits).
    int holds = 0;
    int programCalls = 0; // see ProgramCall
    void release();
    // Runs due timer ticks and deferred callbacks, unless held.
    void runDue();
    // Asks for runDue from the loop (never now).
    void scheduleRunDue();
    std::deque<std::function<void()>> deferred;

    // Timer controls that have a tick waiting.
    struct TickKey {
        int panel;
        int control;
        bool operator<(const TickKey &o) const {
            return panel != o.panel ? panel < o.panel : control < o.control;
        }
    };
    std::map<TickKey, bool> pendingTicks; // value: unused
    std::map<TickKey, bool> runningTicks;

    // Texts of standard I/O and debug output, for the test driver.
    std::function<void(const std::string &)> stdioCapture;
    std::function<void(const std::string &)> debugCapture;

    std::string lastError;

    // The run-time starts with the core, on the program's first call.
    std::uint32_t lastTick = sys::GetTickCount();
    double elapsedMs = 0; // since the start, from the 32-bit tick without its wrap

private:
    std::map<int, std::unique_ptr<Panel>> panels_;
    std::vector<std::unique_ptr<Panel>> retired_; // discarded inside a callback: freed once it returns
    int nextHandle_ = 1;
    int callbackDepth_ = 0;
    bool runDueScheduled_ = false;
};

// The one core of the process (made on first use, never destroyed, so that a
// program's exit() from anywhere finds nothing half torn down).
Core &core();

// Holds back timer ticks and deferred callbacks while it lives.
class HoldTicks {
public:
    HoldTicks() { ++core().holds; }
    ~HoldTicks() { core().release(); }
    HoldTicks(const HoldTicks &) = delete;
    HoldTicks &operator=(const HoldTicks &) = delete;
};

// Held by the program's calls that show, hide or discard windows and by the
// popups: what a widget reports meanwhile (a half-typed field that loses the
// focus takes its text) is none of the user's doing and reaches no callback.
class ProgramCall {
public:
    ProgramCall() { ++core().programCalls; }
    ~ProgramCall() { --core().programCalls; }
    ProgramCall(const ProgramCall &) = delete;
    ProgramCall &operator=(const ProgramCall &) = delete;
};

// The control of a panel handle and control id, or null.
PanelControl *controlOf(int panel, int control);
// The code for a failed lookup of (panel, control).
int lookupError(int panel);

} // namespace panel
