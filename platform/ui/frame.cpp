/*
 * Builds a main window on a QMainWindow. Create makes the FrameWidget, attaches it to the Window
 * base, and sets the title, size and menu. It then runs OnCreate and a first OnSize with the
 * client area's size. Menu entries, tool buttons and accelerators all become WM_COMMAND with the
 * command id: menus and tool buttons post it, accelerators send it. Frame::Impl holds what these
 * calls share: the id-to-action map behind the menu-item queries, the status panes, the tool bar
 * and the lock-key panes. DestroyWindow clears it before the base destroys the window.
 */
#include "ui/frame.h"

#include "ui/application.h"
#include "ui/keys.h"
#include "ui/menu_builder.h"
#include "ui/placement.h"
#include "ui/qt_convert.h"
#include "ui/resources.h"
#include "ui/status_panes.h"
#include "ui/text_codec.h"
#include "ui/window_impl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

namespace ui {
namespace {

// A command's prompt is its string up to '\n'; its tool tip the part after.
std::string promptOf(int id) {
    // For a string "Open a file\nOpen" the prompt is "Open a file"; with no '\n', find gives npos
    // and the whole string is the prompt.
    std::string s = LoadString(id);
    return s.substr(0, s.find('\n'));
}

std::string tipOf(int id) {
    std::string s = LoadString(id);
    auto nl = s.find('\n');
    // With no '\n' the tip is empty, so such a command has a prompt but no tool tip.
    return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

// Calls `changed` on every press and release of a lock key anywhere in the
// program, while it lives.
class LockKeyWatch : public QObject {
public:
    LockKeyWatch(QObject *parent, std::function<void()> changed)
        : QObject(parent), changed_(std::move(changed)) {
        // A filter on the application object sees key events bound for every widget, so lock keys
        // are heard whichever window has focus; Qt drops the filter when this object, a child of
        // the frame's widget, is destroyed.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
                changed_();
        }
        // False lets every key reach its target; the watch only observes.
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

class FrameWidget : public QMainWindow {
public:
    FrameWidget() {
        client = new QWidget(this);
        setCentralWidget(client);
        // The filter reports resizes of the client, so OnSize gets the room left inside the menu,
        // tool and status bars.
        client->installEventFilter(this);
    }
    QWidget *client;

protected:
    bool event(QEvent *e) override {
        // No Frame found for the widget means the events pass on untouched.
        if (auto *frame = static_cast<Frame *>(windowOf(this))) {
            if (e->type() == QEvent::WindowActivate) {
                // A lock may have changed while another program had the keyboard.
                frame->ShowLockKeys();
                frame->OnActivate(true);
            } else if (e->type() == QEvent::WindowDeactivate)
                frame->OnActivate(false);
            else if (e->type() == QEvent::WindowStateChange && isMinimized())
                frame->OnSize(1, 0, 0);
        }
        return QMainWindow::event(e);
    }
    // A main window without a stored place opens centred on the screen.
    void showEvent(QShowEvent *e) override {
        // Spontaneous shows come from the window system; Qt sets WA_Moved once the window is
        // moved, as Create does for a given left, so only a show with no place set centres.
        if (!e->spontaneous() && !testAttribute(Qt::WA_Moved))
            centreOnOwner(*this, nullptr);
        QMainWindow::showEvent(e);
    }
    bool eventFilter(QObject *watched, QEvent *e) override {
        auto *frame = static_cast<Frame *>(windowOf(this));
        if (frame && watched == client && e->type() == QEvent::Resize && !isMinimized()) {
            auto *r = static_cast<QResizeEvent *>(e);
            frame->OnSize(0, r->size().width(), r->size().height());
        }
        return QMainWindow::eventFilter(watched, e);
    }
};

struct Frame::Impl {
    FrameWidget *widget = nullptr;
    // Command id to its action, for bar items and popup items at any depth; filled by SetMenu.
    std::map<int, QAction *> menuActions;
    // Goes null if the status bar deletes the panes, and SetPaneText and GetPaneText check it
    // first.
    QPointer<StatusPanes> panes;
    QToolBar *toolBar = nullptr;
    // Pane 0's text, saved when a popup opens and given back when it closes, since hovered items
    // write their prompts there.
    std::string idleText;
    struct LockPane {
        int pane;
        LockKey key;
        std::string text;
    };
    std::vector<LockPane> lockPanes;
    LockKeyWatch *lockWatch = nullptr;
};

Frame::Frame() : frame_(std::make_unique<Impl>()) {}

Frame::~Frame() {
    if (IsWindow())
        DestroyWindow();
}

QWidget *Frame::clientWidget() const {
    return frame_->widget ? frame_->widget->client : nullptr;
}

bool Frame::Create(const std::string &title, const Rect &rect, const Menu &menu) {
    // A second Create on a live frame fails and leaves that window as it is.
    if (IsWindow())
        return false;
    ensureEventLoop();
    auto *w = new FrameWidget;
    frame_->widget = w;
    frame_->menuActions.clear();
    frame_->panes = nullptr;
    frame_->toolBar = nullptr;
    frame_->lockPanes.clear();
    frame_->lockWatch = nullptr;
    attachWidget(w, nullptr, 0);
    w->setWindowTitle(fromBytes(title));
    // Without a positive width and height the window is 640 by 480; CW_USEDEFAULT as left keeps
    // the size but leaves the place to showEvent's centring.
    if (rect.width() > 0 && rect.height() > 0) {
        if (rect.left != CW_USEDEFAULT)
            w->move(rect.left, rect.top);
        w->resize(rect.width(), rect.height());
    } else {
        w->resize(640, 480);
    }
    SetMenu(menu);
    // The client area has its size before OnCreate places children in it.
    w->layout()->activate();
    // OnCreate returning -1 destroys the window; OnCreate may also destroy it itself, which the
    // IsWindow check below catches.
    if (OnCreate() == -1) {
        DestroyWindow();
        return false;
    }
    if (!IsWindow())
        return false;
    // Again, since OnCreate may have added bars that shrink the client area before the first
    // OnSize.
    w->layout()->activate();
    Rect client = GetClientRect();
    OnSize(0, client.width(), client.height());
    // OnSize may destroy the window too, so the result is asked for rather than assumed.
    return IsWindow();
}

void Frame::SetMenu(const Menu &menu) {
    if (!IsWindow())
        return;
    QMenuBar *bar = frame_->widget->menuBar();
    bar->clear();
    frame_->menuActions.clear();
    // An empty menu hides the bar rather than leaving an empty strip.
    if (menu.empty()) {
        bar->hide();
        return;
    }
    bar->show();
    Handle self = GetSafeHwnd();
    // Posting runs the command from the event loop, after the menu's own handling returns; the
    // handle, not this, is captured.
    auto post = [self](int id) { ui::PostMessage(self, WM_COMMAND, WParam(id)); };
    for (const auto &entry : menu.entries()) {
        // A command straight on the bar, as some programs' menus have.
        if (entry.kind == Menu::Entry::Kind::Item)
            addMenuItem(bar, entry, frame_->menuActions, post);
        // Other entry kinds at the top level are skipped.
        if (entry.kind != Menu::Entry::Kind::Popup)
            continue;
        QMenu *popup = bar->addMenu(fromBytes(entry.text));
        buildMenu(popup, *entry.sub, frame_->menuActions, post);
        QObject::connect(popup, &QMenu::aboutToHide, popup, [this] { SetPaneText(0, frame_->idleText); });
        // aboutToShow saves pane 0 before any hover can overwrite it, so aboutToHide restores the
        // text from before the menu opened.
        QObject::connect(popup, &QMenu::aboutToShow, popup, [this] { frame_->idleText = GetPaneText(0); });
    }
    // Connected once every action is in the map, so each item, at any depth, shows its prompt in
    // pane 0 when hovered.
    for (auto &[id, action] : frame_->menuActions) {
        int commandId = id;
        QObject::connect(action, &QAction::hovered, action,
                         [this, commandId] { SetPaneText(0, promptOf(commandId)); });
    }
}

void Frame::CheckMenuItem(int id, bool checked) {
    auto it = frame_->menuActions.find(id);
    if (it == frame_->menuActions.end())
        return;
    // Made checkable on first use, so any item can take a check mark without the menu declaring
    // it.
    it->second->setCheckable(true);
    it->second->setChecked(checked);
}

bool Frame::IsMenuItemChecked(int id) const {
    auto it = frame_->menuActions.find(id);
    // An unknown id reads as unchecked; IsMenuItemEnabled likewise reads it as disabled.
    return it != frame_->menuActions.end() && it->second->isChecked();
}

void Frame::EnableMenuItem(int id, bool enabled) {
    if (auto it = frame_->menuActions.find(id); it != frame_->menuActions.end())
        it->second->setEnabled(enabled);
}

bool Frame::IsMenuItemEnabled(int id) const {
    auto it = frame_->menuActions.find(id);
    return it != frame_->menuActions.end() && it->second->isEnabled();
}

void Frame::SetToolBar(const std::vector<ToolButton> &buttons) {
    if (!IsWindow())
        return;
    // Replaces any earlier tool bar; on the first call the pointer is null and the delete does
    // nothing.
    delete frame_->toolBar;
    frame_->toolBar = frame_->widget->addToolBar(QString());
    frame_->toolBar->setMovable(false);
    frame_->toolBar->setIconSize(QSize(16, 15));
    Handle self = GetSafeHwnd();
    for (const ToolButton &b : buttons) {
        // An id of 0 marks a separator.
        if (b.id == 0) {
            frame_->toolBar->addSeparator();
            continue;
        }
        // A button's own tip wins over its string's part after '\n'. A button without an icon
        // shows the tip as its text, or the prompt when there is no tip.
        std::string tip = b.tip.empty() ? tipOf(b.id) : b.tip;
        QAction *a = b.iconId ? frame_->toolBar->addAction(toQIcon(b.iconId), QString())
                              : frame_->toolBar->addAction(fromBytes(tip.empty() ? promptOf(b.id) : tip));
        a->setToolTip(fromBytes(tip));
        a->setData(b.id);
        int id = b.id;
        QObject::connect(a, &QAction::triggered, a,
                         [self, id] { ui::PostMessage(self, WM_COMMAND, WParam(id)); });
    }
}

void Frame::AddAccelerator(unsigned key, unsigned modifiers, int commandId) {
    if (!IsWindow())
        return;
    int combo = qtKeyOf(key);
    if (modifiers & ModShift)
        combo |= Qt::SHIFT;
    if (modifiers & ModCtrl)
        combo |= Qt::CTRL;
    if (modifiers & ModAlt)
        combo |= Qt::ALT;
    auto *shortcut = new QShortcut(QKeySequence(combo), frame_->widget);
    Handle self = GetSafeHwnd();
    // Sent, not posted: the command runs before the shortcut's activation returns.
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [self, commandId] { ui::SendMessage(self, WM_COMMAND, WParam(commandId)); });
}

void Frame::ShowControlBar(Bar bar, bool show) {
    if (!IsWindow())
        return;
    if (bar == Bar::ToolBar) {
        if (frame_->toolBar)
            frame_->toolBar->setHidden(!show);
    } else {
        frame_->widget->statusBar()->setHidden(!show);
    }
}

bool Frame::IsControlBarVisible(Bar bar) const {
    if (!IsWindow())
        return false;
    if (bar == Bar::ToolBar)
        return frame_->toolBar && !frame_->toolBar->isHidden();
    return !frame_->widget->statusBar()->isHidden();
}

void Frame::SetStatusPanes(const std::vector<int> &fixedWidths) {
    if (!IsWindow())
        return;
    // The lock panes go with the old set, whose indices they used; the new panes take all spare
    // width (stretch 1).
    delete frame_->panes;
    frame_->lockPanes.clear();
    frame_->panes = new StatusPanes(frame_->widget->statusBar(), fixedWidths);
    frame_->widget->statusBar()->addWidget(frame_->panes, 1);
}

void Frame::SetPaneText(int pane, const std::string &text) {
    // Negative panes are ignored; larger indices are left to StatusPanes.
    if (frame_->panes && pane >= 0)
        frame_->panes->setText(std::size_t(pane), fromBytes(text));
}

std::string Frame::GetPaneText(int pane) const {
    return frame_->panes && pane >= 0 ? toBytes(frame_->panes->text(std::size_t(pane))) : std::string();
}

void Frame::SetLockKeyPane(int pane, LockKey key, const std::string &text) {
    if (!IsWindow())
        return;
    // The text goes in first, so the pane keeps its room while it is blank.
    SetPaneText(pane, text);
    frame_->lockPanes.push_back({pane, key, text});
    // One watch serves every lock pane; it is made with the first.
    if (!frame_->lockWatch)
        frame_->lockWatch = new LockKeyWatch(frame_->widget, [this] { ShowLockKeys(); });
    ShowLockKeys();
}

void Frame::ShowLockKeys() {
    for (const auto &lock : frame_->lockPanes) {
        // Blank would say the lock is off, which nobody knows where the
        // display does not tell: the pane then names its key, as it always did.
        bool on = LockKeyOn(lock.key).value_or(true);
        SetPaneText(lock.pane, on ? lock.text : std::string());
    }
}

bool Frame::IsIconic() const {
    return IsWindow() && frame_->widget->isMinimized();
}
bool Frame::IsZoomed() const {
    return IsWindow() && frame_->widget->isMaximized();
}

Rect Frame::GetNormalRect() const {
    if (!IsWindow())
        return {};
    QWidget *w = frame_->widget;
    QRect r = w->normalGeometry();
    // When normalGeometry is not a valid rectangle, the current geometry stands in.
    if (!r.isValid())
        r = w->geometry();
    // The place of the window's frame with the size of its inside, as
    // MoveWindow takes them: a place stored at exit and given back at the
    // next start does not creep by the title bar's height each run.
    r.translate(w->frameGeometry().topLeft() - w->geometry().topLeft());
    return fromQRect(r);
}

void Frame::ActivateFrame() {
    if (!IsWindow())
        return;
    // showNormal restores a minimized window; a plain show would leave it minimized.
    if (frame_->widget->isMinimized())
        frame_->widget->showNormal();
    else
        frame_->widget->show();
    frame_->widget->raise();
    frame_->widget->activateWindow();
}

bool Frame::DestroyWindow() {
    if (!IsWindow())
        return false;
    // Before the base: its PostNcDestroy may delete this frame.
    frame_->widget = nullptr;
    // The actions, panes, tool bar and watch are Qt objects of the widget the base is about to
    // destroy, so no pointer to them is kept.
    frame_->menuActions.clear();
    frame_->panes = nullptr;
    frame_->toolBar = nullptr;
    frame_->lockPanes.clear();
    frame_->lockWatch = nullptr;
    return Window::DestroyWindow();
}

} // namespace ui
