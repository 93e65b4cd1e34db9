#include "fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <ui/types.h>

namespace panel::testing {
namespace {

using Events = PanelTest;

TEST_F(Events, ButtonsClickThenCommitWithThePointInThePanel) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::test::click(*panel::test::window(p), 7);
    ASSERT_EQ(eventsOf(7), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    EXPECT_GT(events()[0].data1, 0); // y within the panel, below the controls above it
    EXPECT_GT(events()[0].data2, 0);
    EXPECT_EQ(events()[1].data1, 0);
}

TEST_F(Events, ValueControlsReportTheUsersChanges) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::Window &w = *panel::test::window(p);

    ui::test::click(w, 8); // toggle
    EXPECT_EQ(eventsOf(8), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    int on = 0;
    GetCtrlVal(p, 8, &on);
    EXPECT_EQ(on, 1);

    ui::test::choose(w, 11, 2); // ring: the click that opens its list, then the pick
    EXPECT_EQ(eventsOf(11), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    GetCtrlVal(p, 11, &on);
    EXPECT_EQ(on, 2);

    ui::test::setText(w, 4, "hello\r"); // string: taken on Enter
    EXPECT_EQ(eventsOf(4), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
}

// A string without a limit keeps any length; a limit the program lowers cuts
// the text as the program's own change, so Enter alone reports no change.
TEST_F(Events, StringLimitsCutOnlyWhatTheProgramSays) {
    int run = load("Sample.uir", 2);
    std::string longText(40000, 'x');
    EXPECT_EQ(SetCtrlVal(run, 2, longText.c_str()), 0);
    std::string back(longText.size() + 1, '\0');
    GetCtrlVal(run, 2, back.data());
    EXPECT_EQ(std::strlen(back.c_str()), longText.size());

    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    SetCtrlVal(p, 4, "abcdefghij");
    EXPECT_EQ(SetCtrlAttribute(p, 4, ATTR_MAX_ENTRY_LENGTH, 4), 0);
    char text[16] = "";
    GetCtrlVal(p, 4, text);
    EXPECT_STREQ(text, "abcd");
    ui::test::type(*panel::test::window(p), 4, "\r");
    EXPECT_EQ(eventsOf(4), (std::vector<int>{EVENT_COMMIT}));
}

TEST_F(Events, NumericsCommitOnEnterOrArrowNotOnEachKey) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::Window &w = *panel::test::window(p);
    ui::test::setText(w, 2, "42");
    EXPECT_TRUE(eventsOf(2).empty());
    ui::test::type(w, 2, "\r");
    EXPECT_EQ(eventsOf(2), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    int v = 0;
    GetCtrlVal(p, 2, &v);
    EXPECT_EQ(v, 42);

    events().clear();
    ui::test::pressKey(w, ui::VK_UP);
    EXPECT_EQ(eventsOf(2), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    GetCtrlVal(p, 2, &v);
    EXPECT_EQ(v, 43);

    events().clear();
    ui::test::type(w, 2, "\r"); // nothing changed: nothing to report
    EXPECT_TRUE(eventsOf(2).empty());
}

// The run list's left click callback copies the current line: the line
// clicked is current by the time the click arrives.
TEST_F(Events, AListsCurrentLineMovesBeforeItsLeftClick) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    int indexAtClick = -1;
    whenCalled() = [&](const Event &e) {
        if (e.control == 12 && e.event == EVENT_LEFT_CLICK)
            GetCtrlIndex(p, 12, &indexAtClick);
    };
    ui::test::choose(*panel::test::window(p), 12, 2);
    EXPECT_EQ(indexAtClick, 2);
    EXPECT_EQ(eventsOf(12), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_LEFT_CLICK}));

    events().clear();
    ui::test::doubleClick(*panel::test::window(p), 12, 1);
    // One left click for the first press; the double click commits.
    EXPECT_EQ(eventsOf(12), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_LEFT_CLICK, EVENT_COMMIT}));

    events().clear();
    ui::test::rightClick(*panel::test::window(p), 7);
    EXPECT_EQ(eventsOf(7), (std::vector<int>{EVENT_RIGHT_CLICK}));
}

// Two presses that the window system stamps apart (as a user makes them, a
// box answered in between, say) are two clicks however soon the program
// gets to the second.
TEST_F(Events, PressesMadeApartAreTwoClicks) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    panel::test::click(p, 2);
    panel::test::click(p, 2);
    EXPECT_EQ(eventsOf(2), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_LEFT_CLICK}));
}

TEST_F(Events, TickingAStepOfACheckedListIsAChange) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::Window &w = *panel::test::window(p);
    ui::test::choose(w, 13, 0);
    events().clear();
    ui::test::pressKey(w, ui::VK_SPACE);
    int checked = 0;
    IsListItemChecked(p, 13, 0, &checked);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(eventsOf(13), (std::vector<int>{EVENT_VAL_CHANGED}));
}

TEST_F(Events, LeavingANumericFieldTakesItsValue) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::Window &w = *panel::test::window(p);
    ui::test::setText(w, 2, "17");
    ui::test::click(w, 7);
    EXPECT_EQ(eventsOf(2), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    int v = 0;
    GetCtrlVal(p, 2, &v);
    EXPECT_EQ(v, 17);
}

// The filter test's move counters clear on a left click into their text.
TEST_F(Events, AClickIntoANumericsTextIsAClickOnIt) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    QWidget *field = panel::test::window(p)->GetDlgItem(2)->widget();
    auto *text = field->findChild<QLineEdit *>();
    ASSERT_TRUE(text);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
    QTest::mouseClick(text, Qt::RightButton, Qt::NoModifier, QPoint(4, text->height() / 2));
    EXPECT_EQ(eventsOf(2), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_RIGHT_CLICK}));
}

// A value typed but not entered, whose field a program call hides or
// leaves for a popup: the call runs no callback.
TEST_F(Events, ProgramCallsThatHideAHalfTypedFieldRunNoCallback) {
    using Hide = std::function<void(int)>;
    std::pair<const char *, Hide> ways[] = {
        {"HidePanel", [](int p) { HidePanel(p); }},
        {"ATTR_VISIBLE", [](int p) { SetPanelAttribute(p, ATTR_VISIBLE, 0); }},
        {"control's ATTR_VISIBLE", [](int p) { SetCtrlAttribute(p, 2, ATTR_VISIBLE, 0); }},
        {"DiscardPanel", [](int p) { DiscardPanel(p); }},
        {"RemovePopup", [](int) { RemovePopup(0); }},
        {"another panel shown", [](int) { DisplayPanel(LoadPanel(0, "Sample.uir", 3)); }},
    };
    for (auto &[name, hide] : ways) {
        SCOPED_TRACE(name);
        int p = load("Sample.uir", 1);
        InstallPopup(p);
        ui::test::setText(*panel::test::window(p), 2, "42");
        events().clear();
        hide(p);
        EXPECT_TRUE(events().empty());
        RemovePopup(1);
    }

    // A popup that a timer's callback opens over the field.
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    ui::test::setText(*panel::test::window(p), 2, "43");
    std::vector<int> duringPopup;
    script.answerBox([&](const ui::test::BoxRecord &) {
        duringPopup = eventsOf(2);
        return ui::IDOK;
    });
    whenCalled() = [&](const Event &e) {
        if (e.control == 15)
            MessagePopup("Seq Status", "Sequence Error !!!");
    };
    panel::test::tick(p, 15);
    EXPECT_TRUE(duringPopup.empty());
}

TEST_F(Events, CallbacksGetTheirCallbackData) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    int mine = 0;
    SetCtrlAttribute(p, 7, ATTR_CALLBACK_DATA, &mine);
    void *back = nullptr;
    GetCtrlAttribute(p, 7, ATTR_CALLBACK_DATA, &back);
    EXPECT_EQ(back, &mine);
    panel::test::click(p, 7);
    ASSERT_EQ(eventsOf(7), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    EXPECT_EQ(events()[0].callbackData, &mine);
    EXPECT_EQ(events()[1].callbackData, &mine);
}

// Quit buttons and the filter test's set-up panel discard the panel their
// callback belongs to.
TEST_F(Events, ACallbackMayDiscardItsOwnPanel) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    whenCalled() = [&](const Event &e) {
        if (e.control == 7 && e.event == EVENT_LEFT_CLICK)
            DiscardPanel(p);
    };
    ui::test::click(*panel::test::window(p), 7);
    EXPECT_EQ(eventsOf(7), (std::vector<int>{EVENT_LEFT_CLICK}));
    EXPECT_EQ(DisplayPanel(p), UIE_BAD_PANEL_HANDLE);

    int q = load("Sample.uir", 1);
    SetCtrlAttribute(q, 15, ATTR_ENABLED, 1);
    whenCalled() = [&](const Event &e) {
        if (e.control == 15) {
            DiscardPanel(q);
            ProcessSystemEvents();
        }
    };
    panel::test::tick(q, 15);
    ui::test::pump();
    EXPECT_EQ(DisplayPanel(q), UIE_BAD_PANEL_HANDLE);
}

// A Quit or Cancel callback that discards its own panel and then runs the
// loop (ProcessSystemEvents, or GetUserEvent for a page's wait) while the
// click that called it is still being handled.
TEST_F(Events, ACallbackMayDiscardItsOwnPanelAndRunTheLoop) {
    for (int runs : {0, 1}) {
        SCOPED_TRACE(runs ? "GetUserEvent" : "ProcessSystemEvents");
        for (int event : {EVENT_LEFT_CLICK, EVENT_COMMIT}) {
            int p = load("Sample.uir", 1);
            DisplayPanel(p);
            events().clear();
            whenCalled() = [&](const Event &e) {
                if (e.control != 7 || e.event != event)
                    return;
                DiscardPanel(p);
                if (runs)
                    GetUserEvent(0, nullptr, nullptr);
                else
                    ProcessSystemEvents();
            };
            ui::test::click(*panel::test::window(p), 7);
            ui::test::pump();
            EXPECT_EQ(eventsOf(7).back(), event);
            EXPECT_EQ(DisplayPanel(p), UIE_BAD_PANEL_HANDLE);
        }
    }
}

TEST_F(Events, AnInstalledPopupPanelsTimersTick) {
    int p = load("Sample.uir", 1);
    ASSERT_EQ(InstallPopup(p), 0);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    panel::test::tick(p, 15);
    EXPECT_EQ(eventsOf(15), (std::vector<int>{EVENT_TIMER_TICK}));
    EXPECT_EQ(RemovePopup(0), 0);
    EXPECT_EQ(RemovePopup(0), UIE_NOT_ALLOWED);
}

// Discarding a panel takes it and its child panels off the popups: the next
// RemovePopup removes the live popup below them.
TEST_F(Events, DiscardedPanelsLeaveThePopups) {
    int live = load("Sample.uir", 1);
    ASSERT_EQ(InstallPopup(live), 0);
    int parent = load("Sample.uir", 3);
    int child = LoadPanel(parent, "Sample.uir", 2);
    ASSERT_GT(child, 0);
    ASSERT_EQ(InstallPopup(child), 0);
    ASSERT_EQ(DiscardPanel(parent), 0);
    EXPECT_EQ(RemovePopup(0), 0);
    QWidget *w = panel::test::window(live)->widget();
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(RemovePopup(0), UIE_NOT_ALLOWED);
}

// The workcell's main panel is installed as a popup; its serial settings
// panel, shown later, takes clicks and stays above it. The main panel still
// takes its own, and a panel that is no popup's is blocked as before.
TEST_F(Events, APanelShownAboveAnInstalledPopupTakesInput) {
    int main = load("Sample.uir", 1);
    int other = load("Sample.uir", 2);
    DisplayPanel(other);
    ASSERT_EQ(InstallPopup(main), 0);
    int settings = load("Sample.uir", 2);
    DisplayPanel(settings);
    EXPECT_EQ(panel::test::window(settings)->widget()->windowHandle()->transientParent(),
              panel::test::window(main)->widget()->windowHandle());

    panel::test::click(settings, 3);
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(eventsOf(3), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    events().clear();
    panel::test::click(main, 7);
    EXPECT_EQ(eventsOf(7), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    events().clear();
    panel::test::click(other, 3);
    EXPECT_TRUE(events().empty()) << "a panel below the popup took a click";
    RemovePopup(0);
}

TEST_F(Events, TicksComeOnlyFromEnabledTimers) {
    int p = load("Sample.uir", 1);
    panel::test::tick(p, 15);
    EXPECT_TRUE(events().empty());
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    panel::test::tick(p, 15);
    EXPECT_EQ(eventsOf(15), (std::vector<int>{EVENT_TIMER_TICK}));
}

TEST_F(Events, TicksWaitWhileAPopupIsOpenAndMergeIntoOne) {
    int p = load("Sample.uir", 1);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    script.answerBox([&](const ui::test::BoxRecord &) {
        panel::test::tick(p, 15);
        panel::test::tick(p, 15);
        ui::test::pump();
        EXPECT_TRUE(events().empty()) << "a tick ran inside the popup";
        return ui::IDOK;
    });
    MessagePopup("Seq Status", "Sequence Error !!!");
    EXPECT_TRUE(events().empty()) << "the late tick ran outside the loop";
    ProcessSystemEvents();
    EXPECT_EQ(eventsOf(15), (std::vector<int>{EVENT_TIMER_TICK}));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Seq Status");
}

TEST_F(Events, BlockingWaitsHoldTicksAndLoopCallbacks) {
    int p = load("Sample.uir", 1);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    int delivered = 0;
    {
        panel::BlockingWait wait;
        panel::deliverFromLoop([&] { ++delivered; });
        panel::test::tick(p, 15);
        ProcessSystemEvents();
        EXPECT_EQ(delivered, 0);
        EXPECT_TRUE(events().empty());
    }
    EXPECT_EQ(delivered, 0); // not from straight-line code either
    ProcessSystemEvents();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(eventsOf(15), (std::vector<int>{EVENT_TIMER_TICK}));
}

TEST_F(Events, TicksWaitWhileADelayRuns) {
    int p = load("Sample.uir", 1);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    int hookRuns = 0;
    sys::test::setSleepHook([&](std::uint32_t) {
        ++hookRuns;
        panel::test::tick(p, 15);
        panel::test::tick(p, 15);
        ProcessSystemEvents();
        EXPECT_TRUE(events().empty()) << "a tick ran inside Delay";
    });
    Delay(0.5);
    sys::test::setSleepHook(nullptr);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_TRUE(events().empty());
    ProcessSystemEvents();
    EXPECT_EQ(eventsOf(15), (std::vector<int>{EVENT_TIMER_TICK}));
}

TEST_F(Events, DelayTakesItsTimeFromTheSysClock) {
    sys::test::freezeTick(true); // only the Delay moves the tick
    std::uint32_t before = sys::GetTickCount();
    double t0 = Timer();
    Delay(1.5);
    EXPECT_EQ(sys::GetTickCount() - before, 1500u);
    EXPECT_NEAR(Timer() - t0, 1.5, 0.0005);
}

TEST_F(Events, ATimersCallbackNeverRunsInsideItself) {
    int p = load("Sample.uir", 1);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    int depth = 0, deepest = 0, calls = 0;
    whenCalled() = [&](const Event &e) {
        if (e.event != EVENT_TIMER_TICK || ++calls > 1)
            return;
        ++depth;
        deepest = std::max(deepest, depth);
        panel::test::tick(p, 15); // due again while it runs
        ProcessSystemEvents();
        --depth;
    };
    panel::test::tick(p, 15);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(calls, 1);
    ProcessSystemEvents();
    EXPECT_EQ(calls, 2);
}

TEST_F(Events, GetUserEventWaitsWithTicksRunningUntilACommit) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    SetCtrlAttribute(p, 16, ATTR_ENABLED, 1); // interval 0: the shortest period
    int ticks = 0;
    whenCalled() = [&](const Event &e) {
        if (e.control == 16 && ++ticks == 3)
            panel::test::click(p, 7);
    };
    int where = 0, what = 0;
    EXPECT_EQ(GetUserEvent(1, &where, &what), EVENT_COMMIT);
    EXPECT_EQ(where, p);
    EXPECT_EQ(what, 7);
    EXPECT_GE(ticks, 3);
    SetCtrlAttribute(p, 16, ATTR_ENABLED, 0);
    EXPECT_EQ(GetUserEvent(0, &where, &what), EVENT_NONE);
}

// Two commits in one batch of events (a busy machine takes the user's
// clicks together) both come out, the second from the next wait; once the
// loop hands an event to a callback outside a wait, one left over is past.
TEST_F(Events, ACommitThatCameWithTheOneReturnedWaitsForTheNextGetUserEvent) {
    int p = load("Sample.uir", 1);
    int page = load("Sample.uir", 2);
    DisplayPanel(p);
    DisplayPanel(page);
    auto clickBothAtOnce = [&] {
        QTimer::singleShot(0, [&] {
            ui::test::click(*panel::test::window(p), 7);
            ui::test::click(*panel::test::window(page), 3);
        });
    };
    int where = 0, what = 0;
    clickBothAtOnce();
    EXPECT_EQ(GetUserEvent(1, &where, &what), EVENT_COMMIT);
    EXPECT_EQ(std::pair(where, what), std::pair(p, 7));
    EXPECT_EQ(GetUserEvent(0, &where, &what), EVENT_COMMIT);
    EXPECT_EQ(std::pair(where, what), std::pair(page, 3));
    EXPECT_EQ(GetUserEvent(0, &where, &what), EVENT_NONE);

    clickBothAtOnce();
    EXPECT_EQ(GetUserEvent(1, &where, &what), EVENT_COMMIT);
    ui::test::click(*panel::test::window(p), 7);
    EXPECT_EQ(GetUserEvent(0, &where, &what), EVENT_NONE);
}

TEST_F(Events, GetUserEventsWaitEndsWhenAPanelGoesOrTheProgramQuits) {
    int p = load("Sample.uir", 1);
    int page = load("Sample.uir", 2);
    SetCtrlAttribute(p, 16, ATTR_ENABLED, 1);
    whenCalled() = [&](const Event &e) {
        if (e.control == 16)
            DiscardPanel(page);
    };
    int where = 0, what = 1;
    EXPECT_EQ(GetUserEvent(1, &where, &what), EVENT_NONE);
    EXPECT_EQ(where, page);
    EXPECT_EQ(what, 0);

    whenCalled() = [&](const Event &e) {
        if (e.control == 16)
            QuitUserInterface(0);
    };
    EXPECT_EQ(GetUserEvent(1, &where, &what), EVENT_NONE);
    EXPECT_EQ(where, 0);
}

// Ends every wait and loop that a quit failed to end, every two seconds, so
// that such a fault fails the test instead of hanging it.
class QuitGuard {
public:
    QuitGuard() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            stuck = true;
            QuitUserInterface(-1);
        });
        timer_.start(2000);
    }
    bool stuck = false;

private:
    QTimer timer_;
};

TEST_F(Events, RunUserInterfaceReturnsTheQuitCode) {
    int p = load("Sample.uir", 1);
    SetCtrlAttribute(p, 16, ATTR_ENABLED, 1);
    int ticks = 0;
    whenCalled() = [&](const Event &e) {
        if (e.control == 16 && ++ticks == 2)
            QuitUserInterface(-93);
    };
    EXPECT_EQ(RunUserInterface(), -93);
    EXPECT_EQ(ticks, 2);

    // A quit asked for before the loop runs is not lost either.
    SetCtrlAttribute(p, 16, ATTR_ENABLED, 0);
    QuitGuard guard;
    EXPECT_EQ(QuitUserInterface(5), 0);
    EXPECT_EQ(RunUserInterface(), 5);
    EXPECT_FALSE(guard.stuck);
}

// The filter test's pages wait in GetUserEvent inside a callback of the main
// loop. Quit pressed meanwhile ends that wait (as no commit), every wait and
// loop started after it, and the main loop; a later run's loop runs again.
TEST_F(Events, AQuitEndsEveryWaitAndLoopHoweverDeep) {
    int main = load("Sample.uir", 1);
    int page = load("Sample.uir", 2);
    DisplayPanel(main);
    DisplayPanel(page);
    ui::Window &mainWindow = *panel::test::window(main);
    ui::Window &pageWindow = *panel::test::window(page);
    int firstWait = -1, firstPanel = -1, laterWait = -1, laterPanel = -1, nestedLoop = 0;
    whenCalled() = [&](const Event &e) {
        if (e.panel == page && e.control == 3 && e.event == EVENT_COMMIT)
            QuitUserInterface(7); // the page's Go button stands for Quit
        if (e.panel != main || e.control != 7 || e.event != EVENT_COMMIT)
            return;
        QTimer::singleShot(0, [&] { ui::test::click(pageWindow, 3); });
        int control = 0;
        firstWait = GetUserEvent(1, &firstPanel, &control);
        laterWait = GetUserEvent(1, &laterPanel, &control);
        nestedLoop = RunUserInterface();
    };
    QTimer::singleShot(0, [&] { ui::test::click(mainWindow, 7); });
    {
        QuitGuard guard;
        EXPECT_EQ(RunUserInterface(), 7);
        EXPECT_FALSE(guard.stuck) << "a wait outlived the quit";
    }
    EXPECT_EQ(firstWait, EVENT_NONE);
    EXPECT_EQ(firstPanel, 0);
    EXPECT_EQ(laterWait, EVENT_NONE);
    EXPECT_EQ(laterPanel, 0);
    EXPECT_EQ(nestedLoop, 7);

    whenCalled() = nullptr;
    QTimer::singleShot(0, [] { QuitUserInterface(4); });
    EXPECT_EQ(RunUserInterface(), 4);
}

TEST_F(Events, ALoopCallbackRunsOnlyFromTheLoop) {
    std::vector<int> order;
    panel::deliverFromLoop([&] { order.push_back(1); });
    panel::deliverFromLoop([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    ProcessSystemEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// A goto on the Robot tab processes events while it waits, inside a callback
// that the loop runs: ProcessSystemEvents nests.
TEST_F(Events, ProcessSystemEventsNests) {
    std::vector<int> order;
    panel::deliverFromLoop([&] {
        order.push_back(1);
        panel::deliverFromLoop([&] { order.push_back(3); });
        ProcessSystemEvents();
        order.push_back(2);
    });
    ProcessSystemEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

int ExitFromCallback(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        exit(3);
    return 0;
}

using EventsDeathTest = PanelTest;

// Timer counts from the run-time's start, not from its own first call (a
// process of its own, for a run-time that starts with the test).
TEST(TimerDeathTest, CountsFromTheRunTimesStart) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            sys::test::setVirtualSleep(true);
            sys::test::freezeTick(true); // only the sleep moves the tick
            InitPanelRunTime(0, nullptr);
            sys::Sleep(1500);
            std::_Exit(std::fabs(Timer() - 1.5) < 0.0005 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(EventsDeathTest, ExitFromACallbackOrBeforeTheLoopEndsTheProcess) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            RegisterCtrlCallback("Record", ExitFromCallback);
            int p = LoadPanel(0, "Sample.uir", 1);
            DisplayPanel(p);
            ui::test::click(*panel::test::window(p), 7);
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            int p = LoadPanel(0, "Sample.uir", 1);
            DisplayPanel(p);
            exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}

} // namespace
} // namespace panel::testing
