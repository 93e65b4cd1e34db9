// Test runs: the set-up panel that starts them and the step each system
// tick makes while one runs.
#include "filter.h"
#include "filterPanels.h"
#include "filter_pages.h"

#include "panel/panel.h"

#include <cstdlib>

namespace {

constexpr double RUN_INTERVAL = 0.05;
constexpr double IDLE_INTERVAL = 0.25;

// A random position of a wheel with `count` positions other than the
// current one; a wheel without positions stays where it is.
int RandomTarget(int count, int position) {
    if (count < 1)
        return position;
    int target = rand() % count + 1;
    if (target == position)
        target = target <= count / 2 ? target + 1 : target - 1;
    return target;
}

// A target beyond a wheel's ends becomes the step that wraps over it.
int Wrapped(int target, int count) {
    if (target == 0)
        return TARGET_STEP_DOWN;
    if (target > count)
        return TARGET_STEP_UP;
    return target;
}

// Shows the test set-up panel with the current choices; false when it
// cannot be loaded.
bool ShowTestSetup(int &mode, bool &modeRead) {
    if (TestPanel > 0)
        SetActivePanel(TestPanel);
    else if ((TestPanel = LoadPanel(0, FILTER_UIR, PANEL_TEST)) < 0) {
        MessagePopup(FILTER_UIR, LastPanelError());
        TestPanel = 0;
        return false;
    }
    SetCtrlVal(TestPanel, TEST_MAIN_WHEEL, MainPos != 0);
    SetCtrlVal(TestPanel, TEST_AUX_WHEEL, AuxPos != 0);
    SetCtrlVal(TestPanel, TEST_SIMULTANEOUS, TestSimultaneous && MainPos != 0 && AuxPos != 0);
    SetCtrlVal(TestPanel, TEST_DWELL, DwellTicks);
    mode = ReadByteCommand(FW_READ_MODE);
    modeRead = mode >= 0;
    if (modeRead) {
        SetCtrlVal(TestPanel, TEST_MODE_BIT0, mode & 1);
        SetCtrlVal(TestPanel, TEST_MODE_BIT1, mode >> 1 & 1);
    }
    DisplayPanel(TestPanel);
    return true;
}

void StartTest(int mode, bool modeRead) {
    int value = 0;
    GetCtrlVal(TestPanel, TEST_MAIN_WHEEL, &value);
    TestMain = value && MainPos != 0;
    GetCtrlVal(TestPanel, TEST_AUX_WHEEL, &value);
    TestAux = value && AuxPos != 0;
    GetCtrlVal(TestPanel, TEST_TYPE, &TestType);
    GetCtrlVal(TestPanel, TEST_SIMULTANEOUS, &TestSimultaneous);
    int bit0 = 0, bit1 = 0;
    GetCtrlVal(TestPanel, TEST_MODE_BIT0, &bit0);
    GetCtrlVal(TestPanel, TEST_MODE_BIT1, &bit1);
    GetCtrlVal(TestPanel, TEST_DWELL, &DwellTicks);
    if (DwellTicks != 0)
        SetCtrlAttribute(panelHandle, MAIN_DWELL_TIMER, ATTR_ENABLED, 1);
    // A mode byte that could not be read is not written back from guesses.
    if (modeRead) {
        unsigned char written = static_cast<unsigned char>((mode & ~3) | (bit1 ? 2 : 0) | (bit0 ? 1 : 0));
        SendCommand(FW_WRITE_MODE, 1, &written);
    }
    if (TestMain || TestAux) {
        TestRunning = 1;
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_INTERVAL, RUN_INTERVAL);
    } else {
        SetCtrlVal(panelHandle, MAIN_TEST, 0);
    }
}

} // namespace

void StopTest(void) {
    TestRunning = 0;
    SetCtrlVal(panelHandle, MAIN_TEST, 0);
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_INTERVAL, IDLE_INTERVAL);
    ClosePage(TestPanel);
}

int Test(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (!on) {
        StopTest();
        return 0;
    }
    int mode = 0;
    bool modeRead = false;
    if (!ShowTestSetup(mode, modeRead)) {
        SetCtrlVal(panelHandle, MAIN_TEST, 0);
        return 0;
    }
    const int shown = TestPanel;
    const int committed = WaitForPageCommit(TestPanel);
    // Closed from elsewhere (the toggle pressed again, a new system check):
    // what closed it has set the toggle and the run.
    if (TestPanel != shown)
        return 0;
    if (committed == TEST_START) {
        StartTest(mode, modeRead);
    } else {
        SetCtrlVal(panelHandle, MAIN_TEST, 0);
        SetCtrlAttribute(panelHandle, MAIN_DWELL_TIMER, ATTR_ENABLED, 0);
    }
    ClosePage(TestPanel);
    return 0;
}

void Go_Test(void) {
    if (DwellTicks != 0) {
        if (DwellCount != 0)
            return;
        DwellCount = DwellTicks;
    }
    int main = MainPos, aux = AuxPos;
    switch (TestType) {
    case TEST_RANDOM:
        if (TestMain)
            main = RandomTarget(MaxFiltersMain, MainPos);
        if (TestAux)
            aux = RandomTarget(MaxFiltersAux, AuxPos);
        break;
    case TEST_SEQUENTIAL:
        if (TestMain)
            main = MainPos + 1;
        if (TestAux)
            aux = AuxPos + 1;
        break;
    case TEST_BACK_AND_FORTH:
        if (TestMain)
            main = TestDirection ? MainPos + 1 : MainPos - 1;
        if (TestAux)
            aux = TestDirection ? AuxPos + 1 : AuxPos - 1;
        break;
    default:
        return;
    }
    // Only a wheel under test wraps: the other keeps its position.
    if (TestMain)
        main = Wrapped(main, MaxFiltersMain);
    if (TestAux)
        aux = Wrapped(aux, MaxFiltersAux);
    bool together = TestType == TEST_BACK_AND_FORTH ? TestMain && TestAux : MainPos != 0 && AuxPos != 0;
    int result = TestSimultaneous && together ? MoveSim(main, aux) : Move(main, aux);
    if (TestType == TEST_BACK_AND_FORTH)
        TestDirection = !TestDirection;
    // A target the wheel cannot be sent to ends the run at its first popup.
    if (result < 0)
        StopTest();
}
