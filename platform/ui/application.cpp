#include "ui/application.h"

#include "ui/test_hooks.h"

#include "ui/window.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ui {
namespace {

Application *theApplication = nullptr;
bool noDisplayFound = false;
int dispatchHolds = 0;

// The Run loops in progress, innermost last; PostQuitMessage ends the innermost.
std::vector<QEventLoop *> &runLoops() {
    static std::vector<QEventLoop *> loops;
    return loops;
}

} // namespace

void ensureEventLoop() {
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        noDisplayFound = true;
    }
    static int argc = 1;
    static char name[] = "qiv";
    static char *argv[] = {name, nullptr};
    // Kept for the life of the process: a library may make it before main
    // and windows may outlive any one user of it.
    auto *app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
}

bool noDisplay() {
    ensureEventLoop();
    return noDisplayFound;
}

void sayNotShown(const std::string &caption, const std::string &text) {
    std::fprintf(stderr, "%s: %s\n(no display: taken as cancelled)\n", caption.c_str(), text.c_str());
}

bool displayAvailable(const std::string &program) {
    if (!noDisplay())
        return true;
    std::fprintf(
        stderr,
        "%s: this program needs a display, and there is none (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set).\nRun it on a desktop, over ssh -X, or inside xvfb-run.\n",
        program.c_str());
    return false;
}

void pumpMessages() {
    ensureEventLoop();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PaintPendingWindows() {
    if (!QCoreApplication::instance())
        return;
    // processEvents would also run posted messages (a command given just
    // before the wait) and timer ticks (the receive timer reading the very
    // link that is opening): the hold sends those back to the queue, and a
    // close from the title bar with them. The flags keep user input, socket
    // notifiers and, where the dispatcher honours it, Qt's timers for later.
    struct Hold {
        Hold() { ++dispatchHolds; }
        ~Hold() { --dispatchHolds; }
    } hold;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    if (hooks::windowsPainted)
        hooks::windowsPainted();
}

bool DispatchHeld() {
    return dispatchHolds > 0;
}

void PostQuitMessage(int code) {
    if (runLoops().empty())
        return;
    runLoops().back()->exit(code);
    closePopups();
}

void closePopups() {
    if (!QCoreApplication::instance())
        return;
    // A popup that refuses to close stays, and ends the search.
    QWidget *closed = nullptr;
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (popup == closed)
            break;
        closed = popup;
        popup->close();
    }
}

Application::Application(std::string name) : name_(std::move(name)) {
    theApplication = this;
}

Application::~Application() {
    if (theApplication == this)
        theApplication = nullptr;
}

int Application::Run() {
    if (!displayAvailable(AfxGetAppName()))
        return 1;
    if (!InitInstance())
        return ExitInstance();
    QEventLoop loop;
    runLoops().push_back(&loop);
    exitCode_ = loop.exec();
    runLoops().pop_back();
    return ExitInstance();
}

Application *AfxGetApp() {
    return theApplication;
}

std::string AfxGetAppName() {
    if (theApplication && !theApplication->name().empty())
        return theApplication->name();
    return program_invocation_short_name;
}

WaitCursor::WaitCursor() {
    ensureEventLoop();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // What waits to be drawn is drawn now, before the wait holds the
    // program: no window is left half painted (a closed dialog's hole, a
    // pane not yet updated) while it runs. Nothing else is dispatched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace ui
