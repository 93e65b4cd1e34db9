/*
 * Keeps the process's panels by handle and runs control callbacks, timer ticks and deferred
 * callbacks, counting how deeply callbacks are nested. A panel discarded during a callback moves
 * to a retired list and is freed only when that depth is back to zero, so the widget whose event
 * filter called the callback outlives the call. Ticks and deferred callbacks queue up while holds
 * is above zero. release and deliverFromLoop ask for runDue through a zero-delay single shot on
 * the Qt loop, and runDue runs deferred callbacks first, then each due tick. Commits made during a
 * GetUserEvent wait are queued for it and dropped once a callback is delivered outside a wait.
 */
#include "panel/core.h"

#include "panel/control_base.h"
#include "panel/loop_hooks.h"
#include "panel/panel_window.h"
#include "panel/tab_control.h"
#include "panel/timer_control.h"

#include <ui/application.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace panel {

Core &core() {
    static Core *theCore = new Core;
    return *theCore;
}

// Handles start at 1 and only grow, so a discarded panel's handle is never given out again: after
// adding panels 1 and 2 and discarding 1, the next add still returns 3.
int Core::add(std::unique_ptr<Panel> panel) {
    int handle = nextHandle_++;
    panel->setHandle(handle);
    panels_[handle] = std::move(panel);
    return handle;
}

Panel *Core::find(int handle) const {
    auto it = panels_.find(handle);
    return it == panels_.end() ? nullptr : it->second.get();
}

std::vector<int> Core::handles() const {
    std::vector<int> out;
    for (const auto &[h, p] : panels_)
        out.push_back(h);
    return out;
}

bool Core::discard(int handle) {
    auto it = panels_.find(handle);
    if (it == panels_.end())
        return false;
    // Child panels go first, recursively; the loop walks a copy of the handles because each
    // recursive discard erases entries from panels_.
    for (int h : handles())
        if (Panel *p = find(h); p && p->parentHandle() == handle)
            discard(h);
    it = panels_.find(handle);
    // Every tab control left in any panel forgets the panel as one of its sheets.
    for (auto &[h, p] : panels_)
        for (auto &t : p->tabs)
            t->removeSheet(handle);
    std::unique_ptr<Panel> gone = std::move(it->second);
    panels_.erase(it);
    std::erase(popups, handle);
    // Gone for the program and the user at once; its window goes once no
    // callback runs, since the event filter of the control that called the
    // callback is still on the stack (and the loop a callback runs would
    // delete the window under it).
    if (QWidget *w = gone->widget())
        w->hide();
    // The panel's waiting timer ticks and queued commits go with it, so neither reaches a control
    // that no longer exists.
    for (auto t = pendingTicks.begin(); t != pendingTicks.end();)
        t = t->first.panel == handle ? pendingTicks.erase(t) : std::next(t);
    std::erase_if(commits, [handle](const Commit &c) { return c.panel == handle; });
    lastDiscarded = handle;
    ++discardGeneration;
    // Freed here unless a callback is running; otherwise the outermost deliver or runDue frees it.
    retired_.push_back(std::move(gone));
    if (callbackDepth_ == 0)
        retired_.clear();
    return true;
}

void Core::deliver(PanelControl &control, int event, int eventData1, int eventData2) {
    // Handle and id are read before the callback, which may discard the panel.
    int handle = control.panelHandle();
    int id = control.GetDlgCtrlID();
    dropLeftCommits();
    if (CtrlCallbackPtr callback = control.callback) {
        ++callbackDepth_;
        callback(handle, id, event, control.callbackData, eventData1, eventData2);
        --callbackDepth_;
    }
    // A commit is queued for a waiting GetUserEvent only if the panel survived its callback; a
    // control with no callback still queues one.
    if (event == EVENT_COMMIT && getUserEventDepth > 0 && find(handle))
        commits.push_back({handle, id});
    if (callbackDepth_ == 0)
        retired_.clear();
}

void Core::dropLeftCommits() {
    if (getUserEventDepth == 0)
        commits.clear();
}

void Core::release() {
    // The last release with ticks or deferred callbacks waiting asks the loop for runDue; it never
    // runs them directly.
    --holds;
    if (holds == 0 && (!pendingTicks.empty() || !deferred.empty()))
        scheduleRunDue();
}

void Core::scheduleRunDue() {
    // Repeated requests collapse into one queued single shot; the flag is cleared before runDue so
    // that runDue itself can schedule again.
    if (runDueScheduled_)
        return;
    runDueScheduled_ = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        runDueScheduled_ = false;
        runDue();
    });
}

void Core::runDue() {
    // Stops as soon as a callback takes a hold, leaving the rest queued for the next release.
    while (holds == 0 && !deferred.empty()) {
        auto callback = std::move(deferred.front());
        deferred.pop_front();
        dropLeftCommits();
        ++callbackDepth_;
        callback();
        --callbackDepth_;
    }
    std::vector<TickKey> due;
    // The keys are copied first because callbacks may add or erase pending ticks while the loop
    // runs.
    for (const auto &[key, unused] : pendingTicks)
        due.push_back(key);
    for (const TickKey &key : due) {
        if (holds > 0)
            break;
        // A timer's callback never runs inside itself: its tick waits.
        if (runningTicks.count(key) || !pendingTicks.count(key))
            continue;
        pendingTicks.erase(key);
        auto *timer = dynamic_cast<TimerControl *>(controlOf(key.panel, key.control));
        // A tick for a timer that is gone or disabled is dropped.
        if (!timer || !timer->enabled())
            continue;
        runningTicks[key] = true;
        deliver(*timer, EVENT_TIMER_TICK);
        runningTicks.erase(key);
        if (pendingTicks.count(key))
            scheduleRunDue();
    }
    if (callbackDepth_ == 0)
        retired_.clear();
}

PanelControl *controlOf(int panel, int control) {
    Panel *p = core().find(panel);
    return p ? p->control(control) : nullptr;
}

int lookupError(int panel) {
    return core().find(panel) ? UIE_BAD_CONTROL : UIE_BAD_PANEL_HANDLE;
}

void deliverFromLoop(std::function<void()> callback) {
    // The callback always runs later from the loop, never inside this call, even when nothing
    // holds ticks.
    ui::ensureEventLoop();
    core().deferred.push_back(std::move(callback));
    core().scheduleRunDue();
}

} // namespace panel
