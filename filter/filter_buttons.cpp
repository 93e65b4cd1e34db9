// The main panel's buttons: wheel positions and steps, shutters, homing,
// the move counters, the busy LED and its panel; and the table that binds
// every callback of the program to its name in the panel file.
#include "filter.h"
#include "filterPanels.h"
#include "filter_damping.h"
#include "filter_dsp.h"
#include "filter_memory.h"
#include "filter_mode.h"
#include "filter_onewire.h"

#include "panel/panel.h"

namespace {

// There is one instantiation per position 1..10. TARGET_KEEP leaves the auxiliary wheel alone.
// Move sends nothing when the target is the current position or the position is 0.
template <int Position> int MainN(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Move(Position, TARGET_KEEP);
    return 0;
}

template <int Position> int AuxN(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Move(TARGET_KEEP, Position);
    return 0;
}

// The step targets go through MainMoveCode/AuxMoveCode to the wheel's step-up or step-down
// command. The other wheel is kept.
template <int Main, int Aux> int Step(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Move(Main, Aux);
    return 0;
}

// Reads the toggle after the click, so the command follows what the toggle now shows: On when it
// is set, Off when it is clear.
template <int Toggle, int On, int Off> int Shutter(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int open = 0;
    GetCtrlVal(panel, Toggle, &open);
    SendCommand(open ? On : Off, 0);
    return 0;
}

// After sending the exposure command, it sets that shutter's toggle on the main panel to 1. It
// uses panelHandle, not the calling panel.
template <int Command, int Toggle> int Exposure(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    SendCommand(Command, 0);
    SetCtrlVal(panelHandle, Toggle, 1);
    return 0;
}

// Button 1 homes the main wheel and button 2 the auxiliary one. Cancel (3) or any other return
// sends nothing.
int Home(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int button = GenericMessagePopup("Home Filter Wheel", "Select wheel to home", "Home Main", "Home Aux",
                                     "Cancel", nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1,
                                     VAL_GENERIC_POPUP_BTN3);
    if (button == 1)
        SendCommand(FW_HOME_MAIN, 0);
    else if (button == 2)
        SendCommand(FW_HOME_AUX, 0);
    return 0;
}

// Only zeroes the counter shown on the panel. Nothing goes to the module.
void ClearCounter(int counter) {
    if (ConfirmPopup("Message", "Clear Counter?"))
        SetCtrlVal(panelHandle, counter, 0);
}

// The handle is reset to 0 so that BusyLED's right click loads a new release panel instead of
// activating the discarded one.
int Release_Close(int panel, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT) {
        DiscardPanel(panel);
        ReleasePanel = 0;
    }
    return 0;
}

// Accepts every event and does nothing. It is registered so the panel file's name for it resolves.
int RollOverLED(int, int, int, void *, int, int) {
    return 0;
}

int Version(int, int, int event, void *, int, int) {
    if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK)
        MessagePopup("CVI Filter Wheel", "Function moved to DSP page.");
    return 0;
}

} // namespace

// Clears the main move counter on a left click, after ClearCounter's confirmation.
int Main_Hobbs(int, int, int event, void *, int, int) {
    if (event == EVENT_LEFT_CLICK)
        ClearCounter(MAIN_MAIN_COUNTER);
    return 0;
}

int Aux_Hobbs(int, int, int event, void *, int, int) {
    if (event == EVENT_LEFT_CLICK)
        ClearCounter(MAIN_AUX_COUNTER);
    return 0;
}

// Left click toggles the system timer. `enabled` holds the state before the toggle, so a value of
// 1 means the timer has just been paused. Right click brings an already loaded release panel to
// the front. Otherwise it loads one, and a failed load leaves the handle at 0.
int BusyLED(int, int, int event, void *, int, int) {
    if (event == EVENT_LEFT_CLICK) {
        int enabled = 0;
        GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, &enabled);
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, !enabled);
        if (enabled)
            MessagePopup("System Paused",
                         "System timer stopped.\nPress busy led again to reenabled system timer.");
        else
            MessagePopup("System Contined", "System timer re-enbled.");
    } else if (event == EVENT_RIGHT_CLICK) {
        if (ReleasePanel > 0)
            SetActivePanel(ReleasePanel);
        else if ((ReleasePanel = LoadPanel(0, FILTER_UIR, PANEL_RELEASE)) > 0)
            DisplayPanel(ReleasePanel);
        else
            ReleasePanel = 0;
    }
    return 0;
}

// Each name must match a callback name in the panel file. The table is registered first, then each
// page's own callbacks.
void RegisterFilterCallbacks(void) {
    struct Binding {
        const char *name;
        CtrlCallbackPtr callback;
    };
    // Main and aux position buttons, steps, shutters, exposures and the remaining main-panel
    // callbacks. Template arguments fix each button's target or command at compile time.
    static const Binding CALLBACKS[] = {
        {"Main1", MainN<1>},
        {"Main2", MainN<2>},
        {"Main3", MainN<3>},
        {"Main4", MainN<4>},
        {"Main5", MainN<5>},
        {"Main6", MainN<6>},
        {"Main7", MainN<7>},
        {"Main8", MainN<8>},
        {"Main9", MainN<9>},
        {"Main10", MainN<10>},
        {"MainUP", Step<TARGET_STEP_UP, TARGET_KEEP>},
        {"MainDWN", Step<TARGET_STEP_DOWN, TARGET_KEEP>},
        {"Aux1", AuxN<1>},
        {"Aux2", AuxN<2>},
        {"Aux3", AuxN<3>},
        {"Aux4", AuxN<4>},
        {"Aux5", AuxN<5>},
        {"Aux6", AuxN<6>},
        {"Aux7", AuxN<7>},
        {"Aux8", AuxN<8>},
        {"Aux9", AuxN<9>},
        {"Aux10", AuxN<10>},
        {"AuxUP", Step<TARGET_KEEP, TARGET_STEP_UP>},
        {"AuxDWN", Step<TARGET_KEEP, TARGET_STEP_DOWN>},
        {"Shutter1", Shutter<MAIN_SHUTTER1, FW_SHUTTER1_ON, FW_SHUTTER1_OFF>},
        {"Shutter2", Shutter<MAIN_SHUTTER2, FW_SHUTTER2_ON, FW_SHUTTER2_OFF>},
        {"Shutter3", Shutter<MAIN_SHUTTER3, FW_SHUTTER3_ON, FW_SHUTTER3_OFF>},
        {"Exp1", Exposure<FW_EXP1, MAIN_SHUTTER1>},
        {"Exp2", Exposure<FW_EXP2, MAIN_SHUTTER2>},
        {"Home", Home},
        {"Main_Hobbs", Main_Hobbs},
        {"Aux_Hobbs", Aux_Hobbs},
        {"BusyLED", BusyLED},
        {"Release_Close", Release_Close},
        {"RollOverLED", RollOverLED},
        {"Version", Version},
        {"Test", Test},
        {"ticker", ticker},
        {"Ticker1", Ticker1},
        {"Quit", Quit},
        {"SetupPort", SetupPort},
    };
    // A name that appears twice would be registered twice. The table has no duplicates.
    for (const Binding &b : CALLBACKS)
        RegisterCtrlCallback(b.name, b.callback);
    RegisterMemoryCallbacks();
    RegisterDampingCallbacks();
    RegisterDspCallbacks();
    RegisterModeCallbacks();
    RegisterOneWireCallbacks();
}
