// The event loop, time, the wait cursor and the small helpers.
#include "panel/control_base.h"
#include "panel/core.h"
#include "panel/panel.h"

#include <sys/sys.h>
#include <ui/application.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <cmath>
#include <memory>

using panel::core;

// Runs a nested event loop that is pushed on the core's loop stack so that QuitUserInterface can
// exit it; when a quit is already pending, the stored quit code is returned without running a
// loop.
int RunUserInterface(void) {
    ui::ensureEventLoop();
    panel::Core &c = core();
    int code = c.quitCode;
    if (!c.quitting) {
        QEventLoop loop;
        c.loops.push_back(&loop);
        // Ticks and deferred callbacks that became due before the loop started.
        c.scheduleRunDue();
        code = loop.exec();
        c.loops.pop_back();
    }
    // The program goes on past its outermost loop: a later loop runs again.
    if (c.loops.empty())
        c.quitting = false;
    return code;
}

// Every running loop, outer and nested, exits with the same code, and quitting stays set, so
// GetUserEvent returns at once and a RunUserInterface called before the outermost loop has
// returned gives back the code without running.
int QuitUserInterface(int code) {
    panel::Core &c = core();
    c.quitting = true;
    c.quitCode = code;
    for (QEventLoop *loop : c.loops)
        loop->exit(code);
    // Closing the popups gives the focus back to the field they covered;
    // what the user typed there is not lost with the loop.
    ui::closePopups();
    panel::takeTypedValue();
    return 0;
}

int ProcessSystemEvents(void) {
    ui::pumpMessages();
    return 0;
}

int GetUserEvent(int wait, int *panel, int *control) {
    ui::ensureEventLoop();
    panel::Core &c = core();
    // A change of the discard generation during this call tells that a panel was discarded while
    // it waited.
    unsigned discarded = c.discardGeneration;
    ++c.getUserEventDepth;
    int event = EVENT_NONE;
    int where = 0;
    int what = 0;
    for (bool first = true;; first = false) {
        if (c.quitting)
            break;
        if (!c.commits.empty()) {
            event = EVENT_COMMIT;
            where = c.commits.front().panel;
            what = c.commits.front().control;
            c.commits.pop_front();
            break;
        }
        // With wait 0 the call gets one pump and one more look at the commits before it gives up
        // with EVENT_NONE.
        if (!first && !wait)
            break;
        // Only reached when waiting; the event stays EVENT_NONE and the panel output receives the
        // discarded handle.
        if (c.discardGeneration != discarded) {
            where = c.lastDiscarded;
            break;
        }
        // The first pass only pumps what is already pending, so a queued commit shows without
        // blocking; later passes block until more events arrive.
        if (wait && !first)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        else
            ui::pumpMessages();
    }
    --c.getUserEventDepth;
    // Both outputs are optional; they receive 0 when nothing happened.
    if (panel)
        *panel = where;
    if (control)
        *control = what;
    return event;
}

namespace {

std::unique_ptr<ui::WaitCursor> &waitCursor() {
    // Held on the heap and never deleted, so no cursor destructor runs at program exit.
    static auto *cursor = new std::unique_ptr<ui::WaitCursor>;
    return *cursor;
}

} // namespace

double Timer(void) {
    panel::Core &c = core();
    std::uint32_t now = sys::GetTickCount();
    // The unsigned subtraction survives one wrap of the 32-bit tick count: lastTick 4294967000 and
    // now 200 add 496 ms.
    c.elapsedMs += double(std::uint32_t(now - c.lastTick));
    c.lastTick = now;
    return c.elapsedMs / 1000.0;
}

void Delay(double seconds) {
    panel::HoldTicks hold;
    // The negated comparison also returns at once for NaN.
    if (!(seconds > 0))
        return;
    // Clamped to the 32-bit millisecond range before rounding; 0.0015 s rounds to 2 ms.
    double ms = std::min(seconds * 1000.0, 4294967295.0);
    sys::Sleep(std::uint32_t(std::lround(ms)));
}

void SetWaitCursor(int on) {
    // Creating only when none exists keeps repeated on calls from stacking cursors; off releases
    // the one there is.
    if (on && !waitCursor())
        waitCursor() = std::make_unique<ui::WaitCursor>();
    else if (!on)
        waitCursor().reset();
}

void Beep(void) {
    sys::Beep(800, 200);
}

// Reports the cursor's global position; the panel, both buttons and the keys are written as 0.
int GetGlobalMouseState(int *panel, int *x, int *y, int *leftButton, int *rightButton, int *keys) {
    ui::ensureEventLoop();
    QPoint at = QCursor::pos();
    if (panel)
        *panel = 0;
    if (x)
        *x = at.x();
    if (y)
        *y = at.y();
    for (int *p : {leftButton, rightButton, keys})
        if (p)
            *p = 0;
    return 0;
}

int ToPolar(double x, double y, double *magnitude, double *phase) {
    if (!magnitude || !phase)
        return UIE_NULL_POINTER;
    *magnitude = std::hypot(x, y);
    *phase = std::atan2(y, x);
    return 0;
}

int ToRect(double magnitude, double phase, double *x, double *y) {
    if (!x || !y)
        return UIE_NULL_POINTER;
    *x = magnitude * std::cos(phase);
    *y = magnitude * std::sin(phase);
    return 0;
}
