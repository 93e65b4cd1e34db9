// Random clicks, keys, typed lines and pastes on the 1-Wire configurator for
// a while, against a qivsim with 1-Wire devices that is paused, resumed,
// killed and started again. The dialog ends with Cancel or Escape and starts
// again, as a user would run it again; record files it saves stay in the
// test's folder. Fails on a crash, a sanitizer report or an event loop that
// stops for longer than one read may wait (the driver's time-out, and the
// 5 s the configurator sets after its scan are the same).
#include "Qiv1WireDlg.h"
#include "Qiv1WireResources.h"
#include "UsbMonkey.h"
#include "UsbPort.h"

namespace {

using Qiv1WireMonkey = UsbMonkeyTest;

TEST_F(Qiv1WireMonkey, RandomInputWithAControllerThatComesAndGoes) {
    RegisterQiv1WireResources();
    CUsbPort port; // the one port of the run, as in the program
    int runs = 0;
    ui::test::Monkey monkey = monkeyWith("onewire", 5103);
    monkey.lines = {"12345", "2455239", "1", "255", "65535", "record.owi"};
    monkey.whenNoWindow = [&] {
        ++runs;
        CQiv1WireDlg dialog(port);
        dialog.DoModal();
    };
    ui::test::runMonkeyThroughout(monkey);
    EXPECT_GE(runs, 1);
}

} // namespace
