// Inside a ui::Window: the live widget, the message map, the timers and the
// QObject that receives the window's posted messages and timer ticks.
#pragma once

#include "ui/window.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace ui {

// The widget property that marks a window left usable under modal dialogs
// without an owner.
inline constexpr char kUsableUnderModalDialogs[] = "qivUsableUnderModalDialogs";

// A timer tick on its way to a window, dropped when the timer was killed
// or set again meanwhile (as the system removes a killed timer's message).
class TickEvent : public QEvent {
public:
    static QEvent::Type type();
    TickEvent(std::uintptr_t id, unsigned generation) : QEvent(type()), id(id), generation(generation) {}
    std::uintptr_t id;
    unsigned generation;
};

// A posted message on its way to a window.
class MessageEvent : public QEvent {
public:
    static QEvent::Type type();
    MessageEvent(std::uint32_t message, WParam wParam, LParam lParam)
        : QEvent(type()), message(message), wParam(wParam), lParam(lParam) {}
    std::uint32_t message;
    WParam wParam;
    LParam lParam;
};

// Lives as a child of the window's widget, so that messages posted to a
// window that is gone die with it. Also watches the widget's own events
// (close, resize, activation) for the window's hooks.
class WindowEvents : public QObject {
public:
    WindowEvents(Window *window, QWidget *widget);
    ~WindowEvents() override;
    Window *window = nullptr; // null once the window is detached
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
};

// The window whose widget this is, null once the window is gone (the widget
// may outlive it until Qt deletes it).
Window *windowOf(const QWidget *widget);

struct Window::Impl {
    QPointer<QWidget> widget;
    WindowEvents *events = nullptr;
    std::vector<Control *> children;
    std::map<int, std::function<void()>> commands;
    struct Range {
        int first, last;
        std::function<void(int)> handler;
    };
    std::vector<Range> ranges;
    std::map<std::pair<int, Notify>, std::function<void(const Notification &)>> notifies;
    std::map<std::uint32_t, std::function<LResult(WParam, LParam)>> messages;
    struct Timer {
        int qtId;
        unsigned generation; // tells a restarted timer from the one it replaced
    };
    std::map<std::uintptr_t, Timer> timers; // by window timer id
    std::set<std::uintptr_t> pendingTicks;  // WM_TIMER posted and not yet dispatched
    unsigned timerGeneration = 0;
};

} // namespace ui
