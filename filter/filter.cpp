// The program's entry, its stored settings and its two ways to end.
#include "filter.h"
#include "filterPanels.h"

#include "cvi-usb.h"
#include "panel/panel.h"
#include "panel/registry_functions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The six settings below are the ones CfgFileDefaults loads from and saves to the registry. Their
// starting values are the same as those FilterDefaults restores.
int ComPort = 1;
int ComBaud = 9600;
int ComParity = 0;
int ComDataBits = 8;
int ComStopBits = 2;
int DeviceNumber = 17;

// These stay 0 until the system check takes the firmware's version record. The DSP page and
// Init_System compare them against version 2.5 and year 2008.
double FirmwareVersion = 0;
int FirmwareMonth = 0, FirmwareDay = 0, FirmwareYear = 0;
int MainPos = 0, AuxPos = 0;
int MaxFiltersMain = 6, MaxFiltersAux = 6;

int panelHandle = 0;
int SetupPanel = 0, DampingPanel = 0, DspPanel = 0, OneWirePanel = 0, ModePanel = 0, ReleasePanel = 0,
    TestPanel = 0;

// quit ends the process through this pointer, so it can be replaced without changing quit.
void (*filter_exit)(int code) = exit;

namespace {

// Pairs a registry value name with the global that is loaded into and saved from it.
struct Setting {
    const char *name;
    int *value;
};
const Setting SETTINGS[] = {{"ComPort", &ComPort},         {"ComBaud", &ComBaud},
                            {"ComParity", &ComParity},     {"ComDataBits", &ComDataBits},
                            {"ComStopBits", &ComStopBits}, {"DeviceNumber", &DeviceNumber}};

// Also the fallback when a loaded device number is outside the bus range 1..31.
constexpr int DEFAULT_DEVICE = 17;

} // namespace

// Sets the values in memory only and writes nothing to the registry. filter_main calls it before
// Init_System(1), and CfgFileDefaults(0) then loads over it. Stored values win, and these fill in
// any value that was never stored.
void FilterDefaults(void) {
    ComPort = 1;
    ComBaud = 9600;
    ComParity = 0;
    ComDataBits = 8;
    ComStopBits = 2;
    DeviceNumber = DEFAULT_DEVICE;
    MaxFiltersMain = MaxFiltersAux = 6;
}

// When save is nonzero, each global is written. When it is zero, each one is read. The read's
// buffer starts with the current value, and only a read that returns 0 overwrites the global. For
// example, with no stored ComBaud, ComBaud keeps 9600. The range check below runs after a save
// too, but then it changes only memory.
void CfgFileDefaults(int save) {
    for (const Setting &s : SETTINGS) {
        if (save) {
            RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, s.name,
                          static_cast<uint32_t>(*s.value), 0);
            continue;
        }
        uint32_t value = static_cast<uint32_t>(*s.value);
        if (RegReadULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, s.name, &value, 0) == 0)
            *s.value = static_cast<int>(value);
    }
    // A stored module address the bus cannot have is not used.
    if (DeviceNumber < 1 || DeviceNumber > 31)
        DeviceNumber = DEFAULT_DEVICE;
}

// The timer stops first so that no tick polls the port while the popup is up. The settings are
// saved before the popup. The positions go back to 0, "not known". abort keeps the function from
// ever returning, as its [[noreturn]] declaration promises.
void quit(void) {
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    QivCloseCom(ComPort);
    CfgFileDefaults(1);
    MainPos = AuxPos = 0;
    MessagePopup("Comunications Error", "System not responding");
    QuitUserInterface(-93);
    filter_exit(0);
    abort(); // filter_exit does not return
}

// On commit, QuitUserInterface makes RunUserInterface in filter_main return, and filter_main saves
// the settings a second time.
int Quit(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    QivCloseCom(ComPort);
    QuitUserInterface(0);
    CfgFileDefaults(1);
    return 0;
}

// Callbacks are registered before LoadPanel so the panel file's callback names resolve. A failed
// run-time start or a failed panel load gives -1. When Init_System reports a wrong identity, the
// function returns 0 without running the event loop or saving the settings.
int filter_main(int argc, char *argv[]) {
    if (InitPanelRunTime(argc, argv) < 0)
        return -1;
    RegisterFilterCallbacks();
    panelHandle = LoadPanel(0, FILTER_UIR, PANEL_MAIN);
    if (panelHandle < 0)
        return -1;
    DisplayPanel(panelHandle);
    char title[128];
    snprintf(title, sizeof title, "QIV Filter Wheel   %s  %s", FILTER_VERSION, FILTER_BUILD_DATE);
    SetPanelAttribute(panelHandle, ATTR_TITLE, title);
    FilterDefaults();
    if (Init_System(1) != 0)
        return 0;
    RunUserInterface();
    CfgFileDefaults(1);
    return 0;
}
