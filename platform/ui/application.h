// The application object and the message loop. A program derives its
// application class from ui::Application, overrides InitInstance and hands
// control to Run from main. A shared library that needs windows before (or
// without) any application calls ensureEventLoop: the one Qt application of
// the process is made on first need, on the offscreen platform when the
// process has no display.
#pragma once

#include <string>

namespace ui {

class Window;

// Makes the process's Qt application when there is none yet. Safe to call any
// number of times, from any layer that is about to make a window or a timer.
void ensureEventLoop();

// True when the process found no display and draws its windows offscreen of
// its own accord: nobody can answer a modal window then, so modal dialogs,
// message boxes and file dialogs end at once as cancelled, saying so on
// standard error, instead of waiting for ever. (A platform chosen through
// QT_QPA_PLATFORM, as tests do, is not this case.)
bool noDisplay();
// The standard-error line for a window that could not be shown that way.
void sayNotShown(const std::string &caption, const std::string &text);
// For a program whose whole use is its windows: true when it can show them.
// Without a display it says so on standard error, naming `program`, and
// returns false; the program then exits non-zero instead of running unseen.
bool displayAvailable(const std::string &program);

// Dispatches the messages that are waiting, then returns (a pump step of the
// programs' long loops). Window timers and thread timers fire inside it.
void pumpMessages();

// Draws what waits to be drawn (windows exposed or resized, pending
// updates) while a blocking wait holds the program, e.g. as the idle hook of
// a network wait. It delivers no user input (kept for the message loop), no
// socket notifier, and no window message, window timer or thread timer tick:
// those wait for the message loop, so none of the program's handlers runs in
// the middle of the wait and re-enters what is waiting. Qt's own timers wait
// too where the platform's dispatcher allows it.
void PaintPendingWindows();
// True while PaintPendingWindows runs: messages and ticks that arrive then
// are posted again for the message loop.
bool DispatchHeld();

// Ends the innermost running message loop of Application::Run with `code`,
// closing the pop-up menus and lists that are open (see closePopups).
void PostQuitMessage(int code);

// Closes the pop-up menus and lists that are open, innermost first. A
// context menu runs a loop of its own until it closes, and a loop that a
// quit ended returns only once the loops above it have: a quit closes them,
// as a click elsewhere would. Boxes and modal dialogs stay: they end as the
// user answers them.
void closePopups();

class Application {
public:
    // `name` is the caption of message boxes that give none; empty means the
    // program's file name.
    explicit Application(std::string name = {});
    virtual ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Builds the program's windows. Returning false ends the program without
    // entering the message loop (the modal-dialog programs do their work here).
    virtual bool InitInstance() { return true; }
    // Runs after the message loop ends; its result is the exit code.
    virtual int ExitInstance() { return exitCode_; }

    // InitInstance, then the message loop until the main window is destroyed
    // or PostQuitMessage is called, then ExitInstance.
    int Run();

    // The main window: destroying it ends Run's loop.
    Window *m_pMainWnd = nullptr;

    const std::string &name() const { return name_; }

private:
    std::string name_;
    int exitCode_ = 0;
};

// The one application object (null before it is constructed or after it dies).
Application *AfxGetApp();
// The caption for boxes without one: the application's name or the program's.
std::string AfxGetAppName();

// Shows the busy cursor while it lives (the class library's wait cursor).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace ui
