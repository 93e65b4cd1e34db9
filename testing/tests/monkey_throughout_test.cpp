// What shows that a random-input run did its work: something of the program
// in every third of the run, however few steps a slow machine takes.
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <poll.h>

namespace {

// A short run over one small window. Each step costs `stepMs` (a machine
// loaded far beyond its processors); the window goes away for good at
// `hiddenFrom` seconds.
void runOver(int stepMs, double hiddenFrom) {
    ui::ensureEventLoop();
    QWidget window;
    window.resize(200, 100);
    window.show();
    ui::test::Monkey monkey;
    monkey.seconds = 1.5;
    monkey.stallLimitMs = 2000;
    monkey.schedule = [&](double t) {
        poll(nullptr, 0, stepMs);
        if (t >= hiddenFrom)
            window.hide();
    };
    ui::test::runMonkeyThroughout(monkey);
}

TEST(MonkeyThroughout, AFewSlowStepsInEveryThirdAreARun) {
    runOver(100, 99); // some fifteen steps in all
}

TEST(MonkeyThroughout, AThirdWithoutTheProgramFailsTheRun) {
    EXPECT_NONFATAL_FAILURE(runOver(0, 0.9), "in the last third of the run");
}

} // namespace
