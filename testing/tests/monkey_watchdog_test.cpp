// The random-input runner's watchdog: a program that keeps its event loop
// waiting ends the run, while a loop that other work on the machine slows
// down does not.
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

// A short run over one small window; `once` runs in the loop a little
// after the start.
void runWith(std::uint32_t stallLimitMs, const std::function<void()> &once) {
    ui::ensureEventLoop();
    QWidget window;
    window.resize(200, 100);
    window.show();
    ui::test::Monkey monkey;
    monkey.seconds = 1.5;
    monkey.stallLimitMs = stallLimitMs;
    bool done = false;
    monkey.schedule = [&](double t) {
        if (t > 0.2 && !done) {
            done = true;
            once();
        }
    };
    ui::test::runMonkey(monkey);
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

TEST(MonkeyWatchdogDeathTest, ALoopKeptWaitingEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runWith(500, [] { poll(nullptr, 0, 1500); }), "the event loop stopped for");
}

// The loop's 400 ms of work share one processor with three busy threads, so
// they take about four times as long by the clock: longer than the limit,
// but the program made nothing wait.
TEST(MonkeyWatchdog, ALoopSlowedByABusyMachineIsNoStall) {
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
