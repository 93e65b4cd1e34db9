// Handles, posted and sent messages, window timers and the thread timer,
// in the main loop and in the nested loops of boxes and modal dialogs.
#include "testing/ui/test_driver.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/message_box.h"
#include "ui/timer.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <sys/sys.h>

namespace {

constexpr std::uint32_t WM_REPORT = ui::WM_USER + 5;

struct Counter : ui::Frame {
    Counter() {
        onMessage(WM_REPORT, [this](ui::WParam w, ui::LParam l) {
            reports.push_back({w, l});
            return ui::LResult(7);
        });
        onCommand(100, [this] { ++commands; });
    }
    void OnTimer(std::uintptr_t id) override {
        ++ticks[id];
        ++depth;
        if (depth > maxDepth)
            maxDepth = depth;
        if (onTick)
            onTick(id);
        --depth;
    }
    std::map<std::uintptr_t, int> ticks;
    std::function<void(std::uintptr_t)> onTick;
    std::vector<std::pair<ui::WParam, ui::LParam>> reports;
    int commands = 0;
    int depth = 0;
    int maxDepth = 0;
};

TEST(Messages, PostedMessagesArriveInOrderAndSentOnesAtOnce) {
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    ui::Handle h = frame.GetSafeHwnd();
    EXPECT_TRUE(ui::PostMessage(h, WM_REPORT, 1, -1));
    EXPECT_TRUE(ui::PostMessage(h, WM_REPORT, 2, 0x7FFFFFFF));
    EXPECT_TRUE(frame.reports.empty()) << "posted messages wait for the loop";
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.reports.size() == 2; }));
    EXPECT_EQ(frame.reports[0], (std::pair<ui::WParam, ui::LParam>{1, -1}));
    EXPECT_EQ(frame.reports[1].second, 0x7FFFFFFF);
    EXPECT_EQ(ui::SendMessage(h, WM_REPORT, 3, 4), 7);
    EXPECT_EQ(frame.reports.size(), 3u);
    EXPECT_TRUE(ui::PostMessage(h, ui::WM_COMMAND, 100));
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.commands == 1; }));
}

TEST(Messages, AHandleOutlivesItsWindowAndPostingToItFailsSilently) {
    ui::Handle h;
    {
        Counter frame;
        ASSERT_TRUE(frame.Create("Counter"));
        h = frame.GetSafeHwnd();
        EXPECT_TRUE(ui::IsWindow(h));
        // Posted before the window goes: dropped with it.
        ui::PostMessage(h, WM_REPORT, 1, 1);
        frame.DestroyWindow();
        EXPECT_FALSE(frame.IsWindow());
        EXPECT_FALSE(ui::IsWindow(h));
        EXPECT_FALSE(ui::PostMessage(h, WM_REPORT, 2, 2));
        EXPECT_EQ(ui::SendMessage(h, WM_REPORT, 2, 2), 0);
        ui::test::pump();
        EXPECT_TRUE(frame.reports.empty());
        // A new window never gets an old handle.
        ASSERT_TRUE(frame.Create("Again"));
        EXPECT_NE(frame.GetSafeHwnd(), h);
    }
    EXPECT_FALSE(ui::PostMessage(h, WM_REPORT, 3, 3));
    EXPECT_FALSE(ui::PostMessage(ui::kNoWindow, WM_REPORT, 3, 3));
}

TEST(Timers, WindowTimersTickByIdUntilKilled) {
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    EXPECT_EQ(frame.SetTimer(1, 1), 1u);
    EXPECT_EQ(frame.SetTimer(2, 2), 2u);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.ticks[1] >= 3 && frame.ticks[2] >= 3; }));
    EXPECT_TRUE(frame.KillTimer(1));
    EXPECT_FALSE(frame.KillTimer(1));
    int before = frame.ticks[1];
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.ticks[2] >= 10; }));
    EXPECT_EQ(frame.ticks[1], before);
}

// A tick asked for now comes from the loop long before the period ends, at
// most one waits at a time, and none comes for a timer killed meanwhile.
TEST(Timers, ATickAskedForNowComesWithoutWaitingForThePeriod) {
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    EXPECT_FALSE(frame.TickNow(4)) << "no such timer";
    frame.SetTimer(4, 600000);
    EXPECT_TRUE(frame.TickNow(4));
    EXPECT_FALSE(frame.TickNow(4)) << "one waits already";
    EXPECT_EQ(frame.ticks[4], 0) << "from the loop, not at once";
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.ticks[4] == 1; }));
    EXPECT_TRUE(frame.TickNow(4));
    frame.KillTimer(4);
    ui::test::pump();
    EXPECT_EQ(frame.ticks[4], 1);
}

TEST(Timers, APeriodOfZeroTicksWithoutSpinning) {
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    std::uint32_t start = sys::GetTickCount();
    frame.SetTimer(9, 0);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.ticks[9] >= 5 && sys::ticksSince(start) >= 10; }));
    EXPECT_LE(frame.ticks[9], int(sys::ticksSince(start)) + 1) << "at most one tick per millisecond";
}

TEST(Timers, KeepFiringInsideAMessageBoxAndAModalDialog) {
    ui::test::Script script;
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    frame.SetTimer(1, 1);
    script.answerBox([&](const ui::test::BoxRecord &) {
        int at = frame.ticks[1];
        EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.ticks[1] >= at + 3; }));
        return ui::IDOK;
    });
    EXPECT_EQ(ui::MessageBox(&frame, "Waiting"), ui::IDOK);

    ui::Dialog dialog(1, "Modal", {100, 50});
    script.onModal([&](ui::Dialog &d) {
        int at = frame.ticks[1];
        EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.ticks[1] >= at + 3; }));
        ui::test::pressKey(d, ui::VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
}

// A handler that opens a box sees its own timer again from the box's loop,
// as on the system the programs were written for (they guard with flags).
TEST(Timers, ATickHandlerThatOpensABoxIsEnteredAgainFromTheBoxLoop) {
    ui::test::Script script;
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    bool boxShown = false;
    frame.onTick = [&](std::uintptr_t) {
        if (!boxShown) {
            boxShown = true;
            ui::MessageBox(&frame, "Failed", "Error", ui::MB_OK | ui::MB_ICONERROR);
        }
    };
    script.answerBox([&](const ui::test::BoxRecord &) {
        EXPECT_TRUE(ui::test::pumpUntil([&] { return frame.maxDepth >= 2; }));
        return ui::IDOK;
    });
    frame.SetTimer(3, 1);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return boxShown && frame.depth == 0; }));
    EXPECT_EQ(frame.maxDepth, 2);
    frame.KillTimer(3);
}

TEST(Timers, AThreadTimerFiresOnlyWhileTheThreadDispatchesMessages) {
    int ticks = 0;
    std::uintptr_t id = ui::SetThreadTimer(1, [&] { ++ticks; });
    ASSERT_NE(id, 0u);
    // Straight-line code, as a console client's busy wait: no tick gets in.
    sys::Deadline busy(20);
    while (!busy.expired()) {
    }
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(ui::test::pumpUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(ui::KillThreadTimer(id));
    EXPECT_FALSE(ui::KillThreadTimer(id));
    int after = ticks;
    sys::Deadline quiet(10);
    ui::test::pumpUntil([&] { return quiet.expired(); });
    EXPECT_EQ(ticks, after);
}

TEST(Application, RunEndsWhenTheMainWindowIsDestroyed) {
    struct App : ui::Application {
        App() : ui::Application("Sample") {}
        bool InitInstance() override {
            auto *frame = new Counter;
            frame->Create("Main");
            m_pMainWnd = frame;
            // The user closes the window once the loop runs.
            ui::PostMessage(frame->GetSafeHwnd(), ui::WM_CLOSE);
            owned.reset(frame);
            return true;
        }
        int ExitInstance() override { return 3; }
        std::unique_ptr<Counter> owned;
    } app;
    EXPECT_EQ(ui::AfxGetApp(), &app);
    EXPECT_EQ(ui::AfxGetAppName(), "Sample");
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    ASSERT_NE(app.owned, nullptr) << "the program's InitInstance never ran";
    EXPECT_FALSE(app.owned->IsWindow());
}

TEST(Application, WithoutADisplayTheEventLoopRunsOffscreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("QT_QPA_PLATFORM");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            ui::ensureEventLoop();
            ui::ensureEventLoop();
            std::exit(QGuiApplication::platformName() == "offscreen" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

TEST(Timers, ATickWaitingWhenItsTimerIsKilledIsDropped) {
    // Two timers due together, each killing the other: the first to run
    // takes away the other's tick, which is already waiting in the queue.
    Counter frame;
    ASSERT_TRUE(frame.Create("Counter"));
    frame.onTick = [&](std::uintptr_t id) {
        frame.KillTimer(id);
        frame.KillTimer(id == 5 ? 6 : 5);
    };
    frame.SetTimer(5, 1);
    frame.SetTimer(6, 1);
    sys::Deadline due(5);
    while (!due.expired()) {
    }
    ui::test::pumpUntil([&] { return frame.ticks[5] + frame.ticks[6] > 0; });
    ui::test::pump();
    EXPECT_EQ(frame.ticks[5] + frame.ticks[6], 1);
}

// The test driver's wait is bounded by real time, whatever a test does to
// the tick.
TEST(TestDriver, PumpUntilWaitsOnTheRealClock) {
    sys::test::setVirtualSleep(true);
    int looks = 0;
    // Each look sleeps the tick past the wait's end: only real time ends it.
    EXPECT_TRUE(ui::test::pumpUntil(
        [&] {
            sys::Sleep(60000);
            return ++looks == 3;
        },
        10000));
    sys::test::freezeTick(true);
    EXPECT_FALSE(ui::test::pumpUntil([] { return false; }, 20)); // ends though the tick stands
    sys::test::resetTick();
    sys::test::setVirtualSleep(false);
}

TEST(Dialog, DestroyingAModalDialogEndsItsLoop) {
    ui::test::Script script;
    ui::Dialog dialog(1, "Doomed", {80, 40});
    script.onModal([](ui::Dialog &d) { d.DestroyWindow(); });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.IsWindow());
}

} // namespace
