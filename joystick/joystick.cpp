// The running program: the main panel's callbacks, the tick that polls the
// module, the speeds and the position shown, and the two ways it ends.
#include "joystick.h"
#include "joystick_link.h"

#include "panel/panel.h"
#include "panel/rs232.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// The module's address and serial settings. JoystickDefaults restores these same values, and
// Device changes deviceNumber.
int panelHandle = 0;
int deviceNumber = 1;
int comPort = 1;
long baudRate = 9600;
int dataBits = 8;
int stopBits = 2;

namespace {

// The tick is stopped around each exchange and popup, so Ticker's polls do not run in between.
void setTimer(int enabled) {
    SetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, enabled);
}

// Each pass is one busy ask that also updates the LED. The loop ends when the module reports not
// busy, or through quit's exit when no reply comes.
void waitWhileBusy(void) {
    while (Is_Busy())
        ;
}

// The speeds whose divisor fits one byte, in whole Hz as the speed
// controls take them (a divisor beyond a byte would wrap to another speed).
const double LOWEST_SPEED = (std::floor(JOY_CLOCK / 256.0) + 1.0) / 1000.0;
// For example, with a clock of 1,000,000 the lowest speed is floor(3906.25) + 1 = 3907 Hz, or
// 3.907 kHz, whose divisor 255.95 truncates to 255. The highest speed uses divisor 1.
const double HIGHEST_SPEED = JOY_CLOCK / 1000.0;

// Reads a speed control, sends its divisor with `command` and shows what
// the module took; a speed outside the range is refused.
void setSpeed(int control, int command) {
    double kHz = 0;
    GetCtrlVal(panelHandle, control, &kHz);
    setTimer(0);
    // Written as a negated range test so that a NaN value is refused too.
    if (!(kHz >= LOWEST_SPEED && kHz <= HIGHEST_SPEED)) {
        char message[128];
        std::snprintf(message, sizeof message, "%.3f kHz is outside the joystick speeds of %.3f to %.3f kHz.",
                      kHz, LOWEST_SPEED, HIGHEST_SPEED);
        MessagePopup("Invalid speed", message);
    } else {
        if (!sendCommand(command, {static_cast<int>(speedDivisor(kHz))}))
            quit();
        SetCtrlVal(panelHandle, PANEL_BUSY_LED, 1);
        waitWhileBusy();
    }
    // The speeds are read back either way. After a send, the controls show the speed of the
    // truncated divisor, and after a refusal the control returns to the module's value.
    UpDateSpeeds();
    setTimer(1);
}

} // namespace

// Returns 0 for a speed that is not positive, for NaN, or for a divisor of 2^32 or more. Any other
// divisor is truncated, so the speed the module runs at is never below the one asked for.
uint32_t speedDivisor(double kHz) {
    double divisor = JOY_CLOCK / (kHz * 1000.0);
    if (!(kHz > 0) || !(divisor < 4294967296.0))
        return 0;
    return static_cast<uint32_t>(divisor);
}

// The clock is divided in integers, giving whole Hz: with a clock of 1,000,000 and divisor 255
// this is 3921 Hz, shown as 3.921 kHz. Divisor 0 shows 0.
double divisorSpeed(uint8_t divisor) {
    if (divisor == 0)
        return 0;
    return static_cast<uint32_t>(JOY_CLOCK) / divisor / 1000.0;
}

void JoystickDefaults(void) {
    deviceNumber = 1;
    comPort = 1;
    baudRate = 9600;
    dataBits = 8;
    stopBits = 2;
}

// The callbacks are registered by name before the panel is loaded. A failed load returns -1. The
// system check is retried until it returns 0, and only then are the speeds read and the tick
// started.
int JoystickStartUp(void) {
    static const struct {
        const char *name;
        CtrlCallbackPtr callback;
    } callbacks[] = {{"Device", Device},       {"JoyFast", JoyFast}, {"JoySlow", JoySlow},
                     {"JoyEnable", JoyEnable}, {"BusyLED", BusyLED}, {"Quit", Quit},
                     {"Ticker", Ticker}};
    for (const auto &c : callbacks)
        RegisterCtrlCallback(c.name, c.callback);
    panelHandle = LoadPanel(0, "Joystick.uir", JOYSTICK_PANEL);
    if (panelHandle < 0)
        return -1;
    SetPanelAttribute(panelHandle, ATTR_TITLE, "JoyStick Test V0.3");
    DisplayPanel(panelHandle);
    JoystickDefaults();
    while (Init_System() != 0)
        ;
    UpDateSpeeds();
    setTimer(1);
    return 0;
}

// Returns -1, after printing the panel error, when the runtime or start-up fails. It returns 0
// once the event loop ends, which Quit brings about.
int joystick_main(int argc, char *argv[]) {
    if (InitPanelRunTime(argc, argv) < 0)
        return -1;
    if (JoystickStartUp() < 0) {
        std::fprintf(stderr, "joystick: %s\n", LastPanelError());
        return -1;
    }
    RunUserInterface();
    return 0;
}

// A negative reply means no answer, and quit then ends the process. Only 'B' counts as busy, and
// the LED shows the result.
int Is_Busy(void) {
    int reply = askBusy();
    if (reply < 0)
        quit();
    int busy = reply == 'B';
    SetCtrlVal(panelHandle, PANEL_BUSY_LED, busy);
    return busy;
}

void UpDatePosition(void) {
    unsigned char b[3];
    if (!readThenEnd('a', 3, reinterpret_cast<char *>(b)))
        quit();
    // The three bytes are a 24-bit little-endian signed value: FF FF FF gives -1, and 00 00 80
    // gives -8388608.
    int32_t value = b[0] | b[1] << 8 | b[2] << 16;
    if (value > 0x7FFFFF)
        value -= 0x1000000;
    SetCtrlVal(panelHandle, PANEL_POSITION, static_cast<int>(value));
}

void UpDateSpeeds(void) {
    char slow = 0, fast = 0;
    if (!readThenEnd('e', 1, &slow) || !readThenEnd('f', 1, &fast))
        quit();
    SetCtrlVal(panelHandle, PANEL_JOY_SLOW, divisorSpeed(static_cast<uint8_t>(slow)));
    SetCtrlVal(panelHandle, PANEL_JOY_FAST, divisorSpeed(static_cast<uint8_t>(fast)));
}

// Never returns: the process exits with 0 after the error box. This differs from Quit, which only
// ends the event loop.
void quit(void) {
    setTimer(0);
    CloseCom(comPort);
    MessagePopup("Comunications Error", "System not responding");
    DiscardPanel(panelHandle);
    std::exit(0);
}

int Device(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int number = 0;
    GetCtrlVal(panel, control, &number);
    int old = deviceNumber;
    setTimer(0);
    // Only the low byte is kept, so 257 addresses device 1. If that device reports busy, the old
    // number is put back, both in use and in the control.
    deviceNumber = number & 0xFF;
    if (Is_Busy()) {
        deviceNumber = old;
        MessagePopup("Warning Device Always Busy or Not Present!",
                     "Switching back to last Device Number used.");
        SetCtrlVal(panel, control, old);
    }
    setTimer(1);
    UpDateSpeeds();
    return 0;
}

int JoyFast(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        setSpeed(PANEL_JOY_FAST, 'F');
    return 0;
}

int JoySlow(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        setSpeed(PANEL_JOY_SLOW, 'E');
    return 0;
}

int JoyEnable(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (!sendCommand(on ? 'J' : 'K', {}))
        quit();
    return 0;
}

int BusyLED(int, int, int event, void *, int, int) {
    if (event != EVENT_LEFT_CLICK)
        return 0;
    setTimer(0);
    MessagePopup("System Paused", "Press ok to enable system timer.");
    setTimer(1);
    return 0;
}

int Quit(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    setTimer(0);
    CloseCom(comPort);
    QuitUserInterface(0);
    return 0;
}

int Ticker(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    // The result is not used. The call updates the busy LED, or quits when no reply comes.
    Is_Busy();
    char status = 0;
    if (!readReply('z', 1, &status))
        quit();
    // The status byte is shown unsigned, 0 to 255, in both status controls.
    int shown = static_cast<unsigned char>(status);
    SetCtrlVal(panelHandle, PANEL_JOY_STATUS, shown);
    SetCtrlVal(panelHandle, PANEL_JOY_STATUS2, shown);
    UpDatePosition();
    return 0;
}
