/*
 * Connects a ui::Window to its Qt widget and maps Windows-style messages, timers and close
 * requests onto Qt events. attachWidget enters the object in a process-wide handle table and makes
 * a WindowEvents object as a child of the widget. Posted messages and timer ticks are queued to
 * that object as custom events and come back through WindowProc, which tries the message map
 * before the default hooks. Each tick carries the generation of its timer, so a tick whose timer
 * was killed or restarted meanwhile is dropped. DestroyWindow tears down in a fixed order:
 * OnDestroy, children, handle, timers, the event object, the widget, then PostNcDestroy.
 */
#include "ui/window.h"

#include "ui/application.h"
#include "ui/control.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/qt_convert.h"
#include "ui/text_codec.h"
#include "ui/window_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QTimerEvent>
#include <QWindow>
#include <climits>
#include <unordered_map>

namespace ui {
namespace {

// The table that FromHandle, PostMessage and IsWindow consult; an entry lives from attachWidget
// until DestroyWindow erases it.
std::unordered_map<Handle, Window *> &liveWindows() {
    // Never destroyed: windows owned by static objects of other libraries
    // may go after this library's statics at exit.
    static auto *windows = new std::unordered_map<Handle, Window *>;
    return *windows;
}

// Each call returns a new value, 0x10004 first and then 0x10008, so a handle kept after its window
// is gone finds nothing rather than a later window.
Handle nextHandle() {
    static Handle next = 0x10000;
    next += 4;
    return next;
}

} // namespace

// The event type is registered once, on the first call, and the same id comes back on every later
// call.
QEvent::Type TickEvent::type() {
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
}

QEvent::Type MessageEvent::type() {
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
}

WindowEvents::WindowEvents(Window *w, QWidget *widget) : QObject(widget), window(w) {
    widget->installEventFilter(this);
}

WindowEvents::~WindowEvents() {
    if (window)
        window->widgetDestroyed();
}

bool WindowEvents::event(QEvent *e) {
    if (!window)
        return QObject::event(e);
    auto &impl = *window->impl_;
    // Reposting a copy is needed because Qt deletes a posted event once event() returns.
    if (DispatchHeld() && (e->type() == MessageEvent::type() || e->type() == TickEvent::type())) {
        // Back to the queue, in order, for the message loop.
        if (e->type() == MessageEvent::type()) {
            auto *m = static_cast<MessageEvent *>(e);
            QCoreApplication::postEvent(this, new MessageEvent(m->message, m->wParam, m->lParam));
        } else {
            auto *tick = static_cast<TickEvent *>(e);
            QCoreApplication::postEvent(this, new TickEvent(tick->id, tick->generation));
        }
        return true;
    }
    if (e->type() == MessageEvent::type()) {
        auto *m = static_cast<MessageEvent *>(e);
        window->WindowProc(m->message, m->wParam, m->lParam);
        return true;
    }
    if (e->type() == TickEvent::type()) {
        auto *tick = static_cast<TickEvent *>(e);
        // The handle mark is cleared first so that the next tick or TickNow can post again. The
        // generation check drops stale ticks: a tick posted with generation 3, followed by
        // SetTimer giving the timer generation 4, never reaches WM_TIMER.
        impl.pendingTicks.erase(tick->id);
        auto it = impl.timers.find(tick->id);
        if (it != impl.timers.end() && it->second.generation == tick->generation)
            window->WindowProc(WM_TIMER, tick->id, 0);
        return true;
    }
    if (e->type() == QEvent::Timer) {
        // A tick becomes a posted WM_TIMER, at most one waiting per timer: the
        // handler then runs from whatever loop dispatches next, nested ones
        // included, as the system's timers do.
        int qtId = static_cast<QTimerEvent *>(e)->timerId();
        for (auto &[id, timer] : impl.timers)
            if (timer.qtId == qtId && impl.pendingTicks.insert(id).second)
                QCoreApplication::postEvent(this, new TickEvent(id, timer.generation));
        return true;
    }
    return QObject::event(e);
}

// Only the window's own widget is handled here; returning false lets every other event go on as
// usual.
bool WindowEvents::eventFilter(QObject *watched, QEvent *e) {
    if (!window || watched != window->impl_->widget)
        return false;
    if (e->type() == QEvent::Close && window->impl_->widget->isWindow()) {
        // The title bar's close button: the window decides through its hooks,
        // from the message loop when a wait holds the program.
        e->ignore();
        // The pointer is copied because handling the close can detach this object, which sets
        // `window` to null.
        Window *w = window;
        if (DispatchHeld())
            w->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            w->WindowProc(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    return false;
}

// Looks only at direct children for the WindowEvents object; its `window` is null once the window
// has been detached.
Window *windowOf(const QWidget *widget) {
    if (!widget)
        return nullptr;
    for (QObject *child : widget->children())
        if (auto *events = dynamic_cast<WindowEvents *>(child))
            return events->window;
    return nullptr;
}

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    // Running from the base destructor, this reaches only Window's own OnDestroy and
    // PostNcDestroy, not a derived class's overrides.
    if (IsWindow())
        DestroyWindow();
}

QWidget *Window::widget() const {
    return impl_->widget.data();
}

void Window::attachWidget(QWidget *widget, Window *parent, int id) {
    impl_->widget = widget;
    // As a child of the widget, the WindowEvents object is deleted with it, and queued events
    // addressed to it go too. Each attach gets a fresh handle.
    impl_->events = new WindowEvents(this, widget);
    parent_ = parent;
    id_ = id;
    handle_ = nextHandle();
    liveWindows()[handle_] = this;
}

// Called from ~WindowEvents. Nulling `events` and `widget` first makes DestroyWindow skip
// killTimer and deleteLater on objects already being destroyed.
void Window::widgetDestroyed() {
    // The widget goes with its owner's: the window ends as DestroyWindow ends
    // it, and the widget, on its way out already, is left to Qt. Its timers
    // go with `events`, which is being destroyed.
    if (!IsWindow())
        return;
    impl_->events = nullptr;
    impl_->widget = nullptr;
    DestroyWindow();
}

bool Window::DestroyWindow() {
    if (!IsWindow())
        return false;
    OnDestroy();
    // Children first, so that none of them outlives its parent's window.
    for (Control *child : std::vector<Control *>(impl_->children))
        if (child->IsWindow())
            child->DestroyWindow();
    // The handle goes before the timers, so posting to it fails from here on.
    liveWindows().erase(handle_);
    handle_ = kNoWindow;
    for (auto &[id, timer] : impl_->timers)
        if (impl_->events)
            impl_->events->killTimer(timer.qtId);
    impl_->timers.clear();
    impl_->pendingTicks.clear();
    if (impl_->events) {
        // With `window` null, event() and eventFilter pass everything through, and the later
        // ~WindowEvents skips widgetDestroyed.
        impl_->events->window = nullptr;
        impl_->events = nullptr;
    }
    if (QWidget *w = impl_->widget.data()) {
        impl_->widget = nullptr;
        w->hide();
        // Later, because this may run inside one of the widget's own handlers.
        w->deleteLater();
    }
    // Destroying the main window clears the application's pointer to it and posts the quit
    // message.
    if (Application *app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Last, because an override may delete this object; nothing after it touches a member.
    PostNcDestroy();
    return true;
}

void Window::SetWindowText(const std::string &text) {
    if (QWidget *w = widget())
        w->setWindowTitle(fromBytes(text));
}

std::string Window::GetWindowText() const {
    QWidget *w = widget();
    return w ? toBytes(w->windowTitle()) : std::string();
}

void Window::EnableWindow(bool enable) {
    if (QWidget *w = widget())
        w->setEnabled(enable);
}

void Window::KeepUsableUnderModalDialogs() {
    if (QWidget *w = widget())
        w->setProperty(kUsableUnderModalDialogs, true);
}

bool Window::IsWindowEnabled() const {
    QWidget *w = widget();
    return w && w->isEnabled();
}

void Window::ShowWindow(int command) {
    QWidget *w = widget();
    if (!w)
        return;
    // Minimize and restore commands map to their Qt counterparts; any other command, SW_SHOW among
    // them, just shows the widget.
    switch (command) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        w->showNormal();
        break;
    default:
        w->show();
        break;
    }
}

bool Window::IsWindowVisible() const {
    QWidget *w = widget();
    return w && w->isVisible();
}

void Window::SetFocus() {
    if (QWidget *w = widget()) {
        // Activates the top-level window only while it is visible; focus is set either way.
        if (w->window()->isVisible())
            w->window()->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool Window::HasFocus() const {
    QWidget *w = widget();
    // True when the widget itself, its focus proxy or any descendant holds the focus.
    return w && (w->hasFocus() || (w->focusProxy() && w->focusProxy()->hasFocus()) ||
                 (QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())));
}

void Window::SetFont(const Font &font) {
    if (QWidget *w = widget())
        w->setFont(toQFont(font));
}

void Window::SetIcon(int iconId) {
    if (QWidget *w = widget())
        w->setWindowIcon(toQIcon(iconId));
}

Rect Window::GetWindowRect() const {
    QWidget *w = widget();
    if (!w)
        return {};
    // For a top-level window, frameGeometry includes the frame and title bar; for a child,
    // geometry is relative to its parent.
    QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
    return Rect::fromSize(r.x(), r.y(), r.width(), r.height());
}

Rect Window::GetClientRect() const {
    QWidget *w = clientWidget();
    if (!w)
        return {};
    return Rect::fromSize(0, 0, w->width(), w->height());
}

void Window::MoveWindow(const Rect &rect, bool repaint) {
    QWidget *w = widget();
    if (!w)
        return;
    // For a top-level window, move places the frame while resize sets the client size, so the
    // rect's size becomes the client size.
    if (w->isWindow())
        w->move(rect.left, rect.top), w->resize(rect.width(), rect.height());
    else
        w->setGeometry(rect.left, rect.top, rect.width(), rect.height());
    if (repaint)
        w->update();
}

void Window::Invalidate() {
    if (QWidget *w = widget())
        w->update();
}

bool Window::PostMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    return ui::PostMessage(handle_, message, wParam, lParam);
}

LResult Window::SendMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    // Runs the handler at once; returns 0 when there is no live window.
    return IsWindow() ? WindowProc(message, wParam, lParam) : 0;
}

std::uintptr_t Window::SetTimer(std::uintptr_t id, std::uint32_t periodMs) {
    if (!IsWindow() || !impl_->events)
        return 0;
    // Killing first drops any waiting tick of the old timer. The period is clamped: 0 becomes 1 ms
    // and anything above INT_MAX becomes INT_MAX. For example, SetTimer(7, 0) starts a 1 ms Qt
    // timer and returns 7, or returns 0 if Qt refuses.
    KillTimer(id);
    int q = impl_->events->startTimer(int(periodMs == 0 ? 1 : std::min<std::uint32_t>(periodMs, INT_MAX)),
                                      Qt::PreciseTimer);
    if (q == 0)
        return 0;
    impl_->timers[id] = {q, ++impl_->timerGeneration};
    return id;
}

bool Window::KillTimer(std::uintptr_t id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end())
        return false;
    if (impl_->events)
        impl_->events->killTimer(it->second.qtId);
    impl_->timers.erase(it);
    // A tick already queued is dropped when it arrives, since the timer entry is gone.
    impl_->pendingTicks.erase(id);
    return true;
}

bool Window::TickNow(std::uintptr_t id) {
    auto it = impl_->timers.find(id);
    // The insert fails while a tick of this timer waits already, so at most one tick per timer is
    // ever queued.
    if (it == impl_->timers.end() || !impl_->events || !impl_->pendingTicks.insert(id).second)
        return false;
    QCoreApplication::postEvent(impl_->events, new TickEvent(id, it->second.generation));
    return true;
}

int Window::MessageBox(const std::string &text, const std::string &caption, std::uint32_t type) {
    return ui::MessageBox(this, text, caption, type);
}

void Window::onCommand(int id, std::function<void()> handler) {
    impl_->commands[id] = std::move(handler);
}

void Window::onCommandRange(int first, int last, std::function<void(int)> handler) {
    impl_->ranges.push_back({first, last, std::move(handler)});
}

void Window::onNotify(int id, Notify code, std::function<void()> handler) {
    impl_->notifies[{id, code}] = [h = std::move(handler)](const Notification &) { h(); };
}

void Window::onNotifyInfo(int id, Notify code, std::function<void(const Notification &)> handler) {
    impl_->notifies[{id, code}] = std::move(handler);
}

void Window::onMessage(std::uint32_t message, std::function<LResult(WParam, LParam)> handler) {
    impl_->messages[message] = std::move(handler);
}

bool Window::OnNotify(const Notification &n) {
    auto it = impl_->notifies.find({n.id, n.code});
    if (it != impl_->notifies.end()) {
        auto handler = it->second; // the handler may rebind itself
        handler(n);
        return true;
    }
    // An unbound click falls back to the command map, so onCommand also serves button clicks.
    if (n.code == Notify::Clicked)
        return OnCommand(n.id);
    return false;
}

// An exact id wins over ranges. Ranges are inclusive and tried in registration order, and the
// first match runs.
bool Window::OnCommand(int id) {
    if (auto it = impl_->commands.find(id); it != impl_->commands.end()) {
        auto handler = it->second;
        handler();
        return true;
    }
    for (const auto &r : impl_->ranges)
        if (id >= r.first && id <= r.last) {
            auto handler = r.handler;
            handler(id);
            return true;
        }
    return false;
}

LResult Window::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    // A mapped handler replaces the default handling of that message entirely.
    if (auto it = impl_->messages.find(message); it != impl_->messages.end()) {
        auto handler = it->second;
        return handler(wParam, lParam);
    }
    switch (message) {
    case WM_COMMAND: {
        Notification n;
        // The control id is the low word and the code is the high word: makeWParam(1043, 4) gives
        // id 1043 with SelChange.
        n.id = loWord(wParam);
        n.code = Notify(hiWord(wParam));
        OnNotify(n);
        return 0;
    }
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(std::uint32_t(wParam), lParam);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    default:
        return 0;
    }
}

void Window::OnSysCommand(std::uint32_t id, LParam) {
    // The mask drops the low four bits, which can vary within one system command.
    if ((id & 0xFFF0) == SC_CLOSE)
        SendMessage(WM_CLOSE);
}

void Window::OnClose() {
    DestroyWindow();
}

Window *Window::FromHandle(Handle handle) {
    auto it = liveWindows().find(handle);
    return it == liveWindows().end() ? nullptr : it->second;
}

bool PostMessage(Handle window, std::uint32_t message, WParam wParam, LParam lParam) {
    Window *w = Window::FromHandle(window);
    // Fails when the handle is unknown or the event object is already detached.
    if (!w || !w->impl_->events)
        return false;
    QCoreApplication::postEvent(w->impl_->events, new MessageEvent(message, wParam, lParam));
    return true;
}

LResult SendMessage(Handle window, std::uint32_t message, WParam wParam, LParam lParam) {
    Window *w = Window::FromHandle(window);
    return w ? w->WindowProc(message, wParam, lParam) : 0;
}

bool IsWindow(Handle window) {
    return Window::FromHandle(window) != nullptr;
}

} // namespace ui
