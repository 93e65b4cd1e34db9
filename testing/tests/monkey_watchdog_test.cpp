// The random-input runner's watchdog: a program that keeps its event loop
// waiting ends the run, while a loop that other work on the machine slows
// down does not. And what shows that a run did its work: something of the
// program in every third of the run, however few steps a slow machine takes.
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

// A short run over one small window; `each` runs before every step, with
// the run's time.
void runOverAWindow(std::uint32_t stallLimitMs, const std::function<void(double, QWidget &)> &each,
                    bool throughout = false) {
    ui::ensureEventLoop();
    QWidget window;
    window.resize(200, 100);
    window.show();
    ui::test::Monkey monkey;
    monkey.seconds = 1.5;
    monkey.stallLimitMs = stallLimitMs;
    monkey.schedule = [&](double t) { each(t, window); };
    if (throughout)
        ui::test::runMonkeyThroughout(monkey);
    else
        ui::test::runMonkey(monkey);
}

// `once` runs in the loop a little after the start.
void runWith(std::uint32_t stallLimitMs, const std::function<void()> &once) {
    bool done = false;
    runOverAWindow(stallLimitMs, [&](double t, QWidget &) {
        if (t > 0.2 && !done) {
            done = true;
            once();
        }
    });
}

// Each step costs `stepMs` (a machine loaded far beyond its processors);
// the window goes away for good at `hiddenFrom` seconds.
void runOver(int stepMs, double hiddenFrom) {
    runOverAWindow(
        2000,
        [&](double t, QWidget &window) {
            poll(nullptr, 0, stepMs);
            if (t >= hiddenFrom)
                window.hide();
        },
        true);
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void pinToCpu(pthread_t thread, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ASSERT_EQ(pthread_setaffinity_np(thread, sizeof set, &set), 0);
}

} // namespace

TEST(RandomInputWatchdogDeathTest, ALoopKeptWaitingEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runWith(500, [] { poll(nullptr, 0, 1500); }), "the event loop stopped for");
}

// Two steps in a row that each wait most of the limit: the loop ran between
// them, so neither is a stall.
TEST(RandomInputWatchdog, TwoLongStepsInARowAreTwoWaits) {
    int longSteps = 0;
    runOverAWindow(1000, [&](double t, QWidget &) {
        if (t > 0.2 && longSteps < 2) {
            ++longSteps;
            poll(nullptr, 0, 700);
        }
    });
    EXPECT_EQ(longSteps, 2);
}

// The loop's 400 ms of work share one processor with three busy threads, so
// they take about four times as long by the clock: longer than the limit,
// but the program made nothing wait.
TEST(RandomInputWatchdog, ALoopSlowedByABusyMachineIsNoStall) {
    const int cpu = sched_getcpu();
    ASSERT_GE(cpu, 0);
    pinToCpu(pthread_self(), cpu);
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 3; ++i) {
        busy.emplace_back([&] {
            while (!stop)
                ;
        });
        pinToCpu(busy.back().native_handle(), cpu);
    }
    runWith(900, [] {
        const double start = threadCpuSeconds();
        while (threadCpuSeconds() - start < 0.4)
            ;
    });
    stop = true;
    for (std::thread &t : busy)
        t.join();
}

TEST(RandomInputThroughout, AFewSlowStepsInEveryThirdAreARun) {
    runOver(100, 99); // some fifteen steps in all
}

TEST(RandomInputThroughout, AThirdWithoutTheProgramFailsTheRun) {
    EXPECT_NONFATAL_FAILURE(runOver(0, 0.9), "in the last third of the run");
}
