// Painting while a network wait holds the program: what waits to be drawn
// is drawn, and nothing of the program runs in the middle of the wait.
#include "ui/application.h"
#include "ui/frame.h"
#include "testing/ui/test_driver.h"
#include "ui/timer.h"

#include "net/socket.h"
#include "net/tests/listener.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t WM_REPORT = ui::WM_USER + 9;

struct Probe : QWidget {
    void paintEvent(QPaintEvent *) override {
        ++paints;
        paintedSize = size();
    }
    int paints = 0;
    QSize paintedSize;
};

struct Busy : ui::Frame {
    Busy() {
        onMessage(WM_REPORT, [this](ui::WParam, ui::LParam) {
            ++reports;
            return ui::LResult(0);
        });
    }
    void OnTimer(std::uintptr_t) override { ++ticks; }
    int reports = 0;
    int ticks = 0;
};

TEST(PaintPending, DrawsDuringAWaitAndHoldsMessagesTicksAndTimers) {
    ui::ensureEventLoop();
    Probe probe;
    probe.resize(120, 80);
    probe.show();
    ASSERT_TRUE(ui::test::pumpUntil([&] { return probe.paints > 0; }));
    Busy frame;
    ASSERT_TRUE(frame.Create("Busy"));
    frame.SetTimer(1, 1);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return frame.ticks > 0; }));
    int threadTicks = 0;
    std::uintptr_t threadTimer = ui::SetThreadTimer(1, [&] { ++threadTicks; });
    ASSERT_TRUE(ui::test::pumpUntil([&] { return threadTicks > 0; }));

    Listener peer; // the kernel accepts; nothing is ever sent
    net::Socket socket;
    ASSERT_EQ(socket.connect(kLoopback, peer.port(), 1000), 0);
    int ticksBefore = frame.ticks, threadTicksBefore = threadTicks, hooks = 0;
    QSize grown(200, 150);
    socket.setIdleHook([&] {
        // While the wait goes on, a window is resized, a message is posted
        // and the frame's close button is pressed.
        if (++hooks == 2) {
            probe.resize(grown);
            ui::PostMessage(frame.GetSafeHwnd(), WM_REPORT);
            QCoreApplication::postEvent(frame.widget(), new QCloseEvent);
        }
        ui::PaintPendingWindows();
    });
    int paintsBefore = probe.paints;
    char byte;
    EXPECT_EQ(socket.receive(&byte, 1, 300), -ETIMEDOUT);

    EXPECT_GT(hooks, 2);
    EXPECT_GT(probe.paints, paintsBefore);
    EXPECT_EQ(probe.paintedSize, grown);
    EXPECT_EQ(frame.reports, 0);
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_EQ(frame.ticks, ticksBefore);
    EXPECT_EQ(threadTicks, threadTicksBefore);
    EXPECT_FALSE(ui::DispatchHeld());

    // What was held runs from the message loop, in order, each message once:
    // the report, then the close.
    EXPECT_TRUE(ui::test::pumpUntil([&] { return threadTicks > threadTicksBefore; }));
    EXPECT_EQ(frame.reports, 1);
    EXPECT_FALSE(frame.IsWindow());
    ui::KillThreadTimer(threadTimer);
}

} // namespace
