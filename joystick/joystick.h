// The joystick speed test: one motor module's fast and slow joystick
// speeds set and read in kHz, the joystick switched on and off, and the
// module's busy state, joystick status and position shown on every tick.
// It talks to the controller over an RS-232 port in the binary module
// protocol, and keeps no settings between runs.
#pragma once

#include <cstdint>

// Panel 1 of "Joystick.uir" and its controls.
enum {
    JOYSTICK_PANEL = 1,
    PANEL_DEVICE = 2,
    PANEL_POSITION = 3,
    PANEL_JOY_FAST = 4,
    PANEL_JOY_SLOW = 5,
    PANEL_JOY_ENABLE = 6,
    PANEL_BUSY_LED = 7,
    PANEL_JOY_STATUS = 8,
    PANEL_JOY_STATUS2 = 10,
    PANEL_QUIT = 11,
    PANEL_TIMER = 13,
};

// Panel 1 of "rs232cfg.uir": the serial settings.
enum {
    SETUP_PANEL = 1,
    SETUP_PORT = 2,
    SETUP_STOP_BITS = 4,
    SETUP_DATA_BITS = 6,
    SETUP_BAUD = 7,
    SETUP_OK = 9,
};

// The clock the joystick speed divisors divide.
inline constexpr double JOY_CLOCK = 1843000.0;
// The serial time-out of every exchange, in seconds.
inline constexpr double JOY_TIMEOUT = 2.0;

// The divisor of a speed in kHz: the clock over the speed in Hz, truncated;
// 0 when the speed is not positive or the divisor does not fit 32 bits.
uint32_t speedDivisor(double kHz);
// A divisor read back, in kHz (0 for the divisor 0).
double divisorSpeed(uint8_t divisor);

extern int panelHandle;  // the main panel
extern int setupHandle;  // the settings panel while it is shown
extern int deviceNumber; // the module address of every command
extern int comPort;      // the serial port's number
extern long baudRate;    //
extern int dataBits;     //
extern int stopBits;     // parity is always none

// The defaults every run starts with.
void JoystickDefaults(void);
// Start-up up to the event loop: the panel loaded and shown, the link and
// the device checked until they pass, the speeds shown, the timer on.
// -1 when the panel cannot be loaded.
int JoystickStartUp(void);
int joystick_main(int argc, char *argv[]);

void SetupCom(void);
int Init_System(void);
int Is_Busy(void);
void UpDatePosition(void);
void UpDateSpeeds(void);
[[noreturn]] void quit(void);

int Device(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int JoyFast(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int JoySlow(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int JoyEnable(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int BusyLED(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Quit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Ticker(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
