// The filter program's panels loaded headless against the simulated bench
// controller, its state as at start, its popups answered by script, and its
// process exit turned into an exception the test catches.
#pragma once

#include "filter.h"
#include "filterPanels.h"
#include "filter_fixture.h"

#include "panel/panel.h"
#include "panel/panel_files.h"
#include "testing/panel/test_driver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

// What quit() ends the process with, in the tests.
struct ProgramEnded {
    int code;
};

class FilterProgramTest : public FilterSimTest {
protected:
    void SetUp() override {
        FilterSimTest::SetUp();
        panel::addPanelFolder(FILTER_DATA);
        filter_exit = [](int code) { throw ProgramEnded{code}; };
        FilterDefaults();
        TestSimultaneous = TestDirection = 0;
        RegisterFilterCallbacks();
        panelHandle = LoadPanel(0, FILTER_UIR, PANEL_MAIN);
        ASSERT_GT(panelHandle, 0) << LastPanelError();
        DisplayPanel(panelHandle);
    }

    void TearDown() override {
        for (int *p : {&SetupPanel, &TestPanel, &ReleasePanel, &DampingPanel, &DspPanel, &OneWirePanel,
                       &ModePanel, &panelHandle}) {
            if (*p > 0)
                DiscardPanel(*p);
            *p = 0;
        }
        filter_exit = exit;
        FilterSimTest::TearDown();
    }

    // The system check at start-up, with the module found; the traffic of
    // the check forgotten.
    void startUp() {
        ASSERT_EQ(Init_System(1), 0);
        sim.clearTranscript();
    }
    // The system check when the program is expected to end inside it.
    bool endsInCheck() {
        try {
            Init_System(1);
        } catch (const ProgramEnded &e) {
            return e.code == 0;
        }
        return false;
    }
    // In a death test's child: the program ends its process for real (an
    // exception thrown through the clicks in progress would leave the
    // toolkit's events behind), printing the boxes it saw for the parent to
    // match. It ends at once, as the simulated controller's thread still
    // runs; a child that does not end dies of the alarm.
    void endForReal() {
        dying = &script;
        filter_exit = endNow;
        std::signal(SIGALRM, [](int) {
            std::fprintf(stderr, "stuck with the pages test %d, mode %d, set-up %d open\n", TestPanel,
                         ModePanel, SetupPanel);
            endNow(98);
        });
        alarm(30);
    }
    [[noreturn]] static void endNow(int code) {
        for (const auto &b : dying->boxes())
            std::fprintf(stderr, "box: %s / %s\n", b.caption.c_str(), b.text.c_str());
        for (const auto &p : dying->popups())
            std::fprintf(stderr, "popup: %s / %s\n", p.title.c_str(), p.message.c_str());
        std::fflush(nullptr);
        std::_Exit(code);
    }
    // One tick of the system timer.
    void tick() { ticker(panelHandle, MAIN_SYSTEM_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0); }
    // Runs `act` once the program waits for the user (inside GetUserEvent).
    // A window is active first, as on a desktop, so that the click that
    // starts the wait runs no events before it lands (it would make a
    // window active when none is, a page closed by the last wait being
    // gone), which would run `act` too early.
    void whenWaiting(std::function<void()> act) {
        activate(panelHandle);
        QTimer::singleShot(0, std::move(act));
    }
    // Makes the panel's window active when none is, as the user's click
    // would, before anything else is set to run.
    void activate(int panel) {
        if (QApplication::activeWindow())
            return;
        win(panel).widget()->window()->activateWindow();
        ui::test::pumpUntil([] { return QApplication::activeWindow() != nullptr; }, 2000);
    }
    // Runs `act` once `ready` holds, looked at whenever the program takes events.
    void when(std::function<bool()> ready, std::function<void()> act) {
        QTimer::singleShot(1, [this, ready, act] { ready() ? act() : when(ready, act); });
    }
    // The user's presses, each on the panel its handle names once its
    // condition holds; the next is set up before a press, which may open a
    // wait that the next press happens in.
    struct Press {
        const int *panel;
        int control;
        std::function<bool()> ready;
    };
    void pressInTurn(std::vector<Press> presses, size_t next = 0) {
        if (next == presses.size())
            return;
        when(presses[next].ready, [this, presses, next] {
            activate(*presses[next].panel);
            pressInTurn(presses, next + 1);
            click(*presses[next].panel, presses[next].control);
        });
    }

    // The user's actions on a panel: a click, a value typed and left with
    // Tab, and whether a control can be reached at all.
    static ui::Window &win(int panel) { return *panel::test::window(panel); }
    void click(int panel, int control) { ui::test::click(win(panel), control); }
    void enter(int panel, int control, const std::string &text) {
        ui::test::setText(win(panel), control, text);
        ui::test::pressKey(win(panel), ui::VK_TAB);
    }
    // Sets a toggle by clicking it when it differs.
    void setToggle(int panel, int control, bool on) {
        if ((value(panel, control) != 0) != on)
            click(panel, control);
    }
    bool usable(int panel, int control) { return ui::test::enabled(win(panel), control); }

    int value(int panel, int control) {
        int v = 0;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    int dimmed(int control) {
        int v = 0;
        GetCtrlAttribute(panelHandle, control, ATTR_DIMMED, &v);
        return v;
    }
    int color(int control) {
        int v = 0;
        GetCtrlAttribute(panelHandle, control, ATTR_CMD_BUTTON_COLOR, &v);
        return v;
    }
    std::string text(int panel, int control) {
        char buffer[256] = "";
        GetCtrlVal(panel, control, buffer);
        return buffer;
    }
    // The frames to the wheel whose command is `command`.
    size_t count(int command) {
        size_t n = 0;
        for (const Bytes &b : received())
            n += b.size() > 1 && b[0] == WHEEL && b[1] == command;
        return n;
    }

    // The standard I/O window (null before the first output), and whether
    // it is open centred on the main panel (the main panel is wider than
    // the test's screen, so the window keeps to the screen's edge
    // sideways: its centre lies on the panel). The user's close makes the
    // next output open it afresh.
    static QWidget *stdioWindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Standard Input/Output")
                return w;
        return nullptr;
    }
    static void closeStdioWindow() {
        if (QWidget *w = stdioWindow())
            w->close();
    }
    bool stdioOverTheMainPanel() {
        QWidget *w = stdioWindow();
        if (!w || !w->isVisible())
            return false;
        QRect over = win(panelHandle).widget()->frameGeometry();
        QPoint centre = w->frameGeometry().center();
        return over.contains(centre) && std::abs(centre.y() - over.center().y()) <= 4;
    }

    panel::test::Script script;
    static inline const panel::test::Script *dying = nullptr;
};
