#include "ui/timer.h"

#include "ui/application.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>
#include <climits>
#include <map>
#include <set>

namespace ui {
namespace {

// Delivers thread-timer ticks. Like window timers, a tick is posted and runs
// from whatever loop dispatches next, so a callback that opens a box (a
// nested loop) still sees later ticks, and ticks never pile up.
class ThreadTimers : public QObject {
public:
    struct Timer {
        std::function<void()> callback;
        bool pending = false;
    };
    std::map<int, Timer> timers; // by Qt timer id, which is also the id we hand out

    static QEvent::Type tickType() {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    class Tick : public QEvent {
    public:
        explicit Tick(int id) : QEvent(tickType()), id(id) {}
        int id;
    };

protected:
    void timerEvent(QTimerEvent *e) override {
        auto it = timers.find(e->timerId());
        if (it == timers.end() || it->second.pending)
            return;
        it->second.pending = true;
        QCoreApplication::postEvent(this, new Tick(e->timerId()));
    }
    bool event(QEvent *e) override {
        if (e->type() != tickType())
            return QObject::event(e);
        if (DispatchHeld()) {
            QCoreApplication::postEvent(this, new Tick(static_cast<Tick *>(e)->id));
            return true;
        }
        auto it = timers.find(static_cast<Tick *>(e)->id);
        if (it != timers.end()) {
            it->second.pending = false;
            auto callback = it->second.callback; // may kill its own timer
            callback();
        }
        return true;
    }
};

ThreadTimers &threadTimers() {
    // One per process, made on the first timer's thread, living as long as the process.
    static ThreadTimers *timers = new ThreadTimers;
    return *timers;
}

} // namespace

std::uintptr_t SetThreadTimer(std::uint32_t periodMs, std::function<void()> callback) {
    ensureEventLoop();
    ThreadTimers &timers = threadTimers();
    int id = timers.startTimer(int(periodMs == 0 ? 1 : std::min<std::uint32_t>(periodMs, INT_MAX)),
                               Qt::PreciseTimer);
    if (id == 0)
        return 0;
    timers.timers[id] = {std::move(callback), false};
    return std::uintptr_t(id);
}

bool KillThreadTimer(std::uintptr_t id) {
    ThreadTimers &timers = threadTimers();
    auto it = timers.timers.find(int(id));
    if (it == timers.timers.end())
        return false;
    timers.killTimer(it->first);
    timers.timers.erase(it);
    return true;
}

} // namespace ui
