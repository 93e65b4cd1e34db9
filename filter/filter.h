// The filter wheel and shutter test: one filter-wheel module ("GORPA") of a
// controller on a serial port or USB, moved, switched and run through test
// runs from one main panel. Plain C-style globals and callbacks, on the
// panel run-time, one thread.
#pragma once

#include "filter_commands.h"

// ---------------------------------------------------------------- settings

// Stored under this key of REGISTRY_LOCAL_MACHINE, one DWORD value each.
#define FILTER_REGISTRY_KEY "SOFTWARE\\Vesk\\CVI_Filter_Wheel"

extern int ComPort; // 99 is the USB device
extern int ComBaud;
extern int ComParity;
extern int ComDataBits;
extern int ComStopBits;
extern int DeviceNumber; // 1..31

// ---------------------------------------------------------------- module state

extern double FirmwareVersion;
extern int FirmwareMonth, FirmwareDay, FirmwareYear;
extern int MainPos, AuxPos; // 0 none or not known, 1..10
extern int MaxFiltersMain, MaxFiltersAux;

// ---------------------------------------------------------------- test runs

enum { TEST_RANDOM = 1, TEST_SEQUENTIAL = 2, TEST_BACK_AND_FORTH = 3 };

extern int TestRunning, TestMain, TestAux, TestType, TestSimultaneous, TestDirection;
extern int DwellTicks, DwellCount;
// The mode page's values (kept here, reset by the system check).
extern int ModeFlag, ParamT, ParamU;

// ---------------------------------------------------------------- panels

extern int panelHandle; // the main panel
extern int SetupPanel, DampingPanel, DspPanel, OneWirePanel, ModePanel, ReleasePanel, TestPanel;

// The version text and the build date shown in the title.
#define FILTER_VERSION "V3.2"
#define FILTER_BUILD_DATE "Mar 16 2010"

// ---------------------------------------------------------------- entry

// The program: start-up, event loop, settings written at the end.
int filter_main(int argc, char *argv[]);
// Registers the program's callbacks with the run-time (before any LoadPanel).
void RegisterFilterCallbacks(void);

// The settings' defaults and six positions per wheel.
void FilterDefaults(void);
void CfgFileDefaults(int save);
void SetupCom(void);
// 0 when the module answered as a filter wheel, 1 after a wrong identity.
int Init_System(int first);
void UpdateMaxFilters(void);
// The module stopped answering: settings written, popup, the program ends.
[[noreturn]] void quit(void);
// How the program ends its process; tests put a function in its place that
// does not return either (it throws).
extern void (*filter_exit)(int code);

// ---------------------------------------------------------------- polling and test runs

void Go_Test(void);
void Update_Window(void);
void ClearPos(int main, int aux);
// Shows a "Module Error" popup for each error flag (bits 24..31) set in
// `flags` and not in `before`.
void ShowWheelErrors(unsigned long flags, unsigned long before);
// Forgets the flags last read (the system check starts afresh).
void ResetWheelErrors(void);
// Ends a test run: the toggle off, the system timer back to its slow pace.
void StopTest(void);

// Panel callbacks.
int Main_Hobbs(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Aux_Hobbs(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int BusyLED(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Test(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ticker(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Ticker1(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// The set-up panel's port: USB (99) dims the serial settings.
int SetupPort(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Quit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
