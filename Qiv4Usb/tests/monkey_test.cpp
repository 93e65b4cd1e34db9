// Random clicks, keys, typed lines and pastes on the four-axis panel for a
// while, against a qivsim that is paused, resumed, killed and started again.
// The panel ends with Quit or Escape and starts again, as a user would run
// it again. Fails on a crash, a sanitizer report or an event loop that stops
// for longer than one read of the driver may wait.
#include "Qiv4UsbDlg.h"
#include "Qiv4UsbResources.h"
#include "UsbMonkey.h"

namespace {

using Qiv4UsbMonkey = UsbMonkeyTest;

TEST_F(Qiv4UsbMonkey, RandomInputWithAControllerThatComesAndGoes) {
    RegisterQiv4UsbResources();
    int runs = 0;
    ui::test::Monkey monkey = monkeyWith("demo", 6104);
    monkey.lines = {"100", "5000", "-2500", "20", "10000", "0"};
    monkey.whenNoWindow = [&] {
        ++runs;
        CQiv4UsbDlg dialog;
        dialog.DoModal();
    };
    ui::test::runMonkeyThroughout(monkey);
    EXPECT_GE(runs, 1);
}

} // namespace
