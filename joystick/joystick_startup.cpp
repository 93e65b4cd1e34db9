// Start-up: the serial port opened, the module asked until it answers idle
// and identifies as a motor module; and the serial settings panel.
#include "joystick.h"
#include "joystick_link.h"

#include "panel/panel.h"
#include "panel/rs232.h"

#include <cstdio>
#include <cstring>

int setupHandle = 0;

namespace {

// Bytes other than 'b' and 'B' asked again before the start-up takes the
// module for one that does not answer.
constexpr int MAX_OTHER_REPLIES = 10;

const char *openErrorText(int code, char *buffer, size_t size) {
    switch (code) {
    case -2:
        return "Invalid port number.";
    case -3:
        return "Port is not open.";
    case -4:
        return "Unknown IO error.";
    case -6:
        return "No serial port found.";
    case -7:
        return "Cannot open port, Port may be in use.";
    default:
        std::snprintf(buffer, size, "Serial Port Error #%d.", code);
        return buffer;
    }
}

// The popup of every start-up failure: Try Again returns, Configure runs
// `configure` and returns, Quit ends the program.
void offerWayOut(const char *title, const char *message, void (*configure)(void)) {
    int button = GenericMessagePopup(title, message, "Try Again", "Configure", "Quit", nullptr, 0, 0,
                                     VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN3);
    if (button == 2)
        configure();
    else if (button == 3)
        quit();
}

// Asks until the answer is an address a module can have (the address is
// one byte of every frame, and 255 is the escape); Cancel keeps the number.
void askDeviceNumber(void) {
    for (;;) {
        char answer[31] = "";
        if (PromptPopup("Change Device number", "Enter new device number.", answer, 30) != 0)
            return;
        int number = 0;
        if (std::sscanf(answer, "%d", &number) == 1 && number >= 1 && number <= 31) {
            deviceNumber = number;
            return;
        }
        MessagePopup("Change Device number", "Device numbers are 1 to 31.");
    }
}

// Opens the port, offering to try again or configure until it opens.
void openPort(void) {
    for (;;) {
        int code = OpenComConfig(comPort, "", baudRate, RS232_PARITY_NONE, dataBits, stopBits, 512, 512);
        if (code >= 0)
            return;
        char buffer[64];
        offerWayOut("Error: Opening serial port.", openErrorText(code, buffer, sizeof buffer), SetupCom);
    }
}

enum class Status { Idle, NoResponse };

// Asks the busy state until the module answers idle; offers the user a way
// out when it stays busy or does not answer.
Status waitForIdleAtStart(void) {
    int others = 0;
    for (;;) {
        int reply = askBusy();
        if (reply == 'b')
            return Status::Idle;
        if (reply == 'B') {
            char message[64];
            std::snprintf(message, sizeof message, "Current device number is %d.", deviceNumber);
            offerWayOut("Device always busy", message, askDeviceNumber);
            continue;
        }
        if (reply >= 0 && ++others < MAX_OTHER_REPLIES)
            continue;
        return Status::NoResponse;
    }
}

// The module's answer is missing: 1 repeats the start-up from the port
// opening (after new settings when the user chose Configure).
int noResponse(void) {
    CloseCom(comPort); // before Configure can name another port
    offerWayOut("Error: Communicating to device", "System does not respond!", SetupCom);
    return 1;
}

} // namespace

void SetupCom(void) {
    setupHandle = LoadPanel(0, "rs232cfg.uir", SETUP_PANEL);
    if (setupHandle < 0) {
        MessagePopup("Serial settings", LastPanelError());
        setupHandle = 0;
        return;
    }
    int baud = static_cast<int>(baudRate);
    SetCtrlVal(setupHandle, SETUP_PORT, comPort);
    SetCtrlVal(setupHandle, SETUP_BAUD, baud);
    SetCtrlVal(setupHandle, SETUP_DATA_BITS, dataBits);
    SetCtrlVal(setupHandle, SETUP_STOP_BITS, stopBits);
    InstallPopup(setupHandle);
    int panel = 0, control = 0;
    for (;;) {
        int event = GetUserEvent(1, &panel, &control);
        if (event == EVENT_COMMIT && panel == setupHandle && control == SETUP_OK)
            break;
        if (event == EVENT_NONE && (panel == setupHandle || panel == 0))
            break;
    }
    GetCtrlVal(setupHandle, SETUP_PORT, &comPort);
    GetCtrlVal(setupHandle, SETUP_BAUD, &baud);
    GetCtrlVal(setupHandle, SETUP_DATA_BITS, &dataBits);
    GetCtrlVal(setupHandle, SETUP_STOP_BITS, &stopBits);
    baudRate = baud;
    RemovePopup(0);
    DiscardPanel(setupHandle);
    setupHandle = 0;
}

int Init_System(void) {
    openPort();
    FlushInQ(comPort);
    FlushOutQ(comPort);
    SetCTSMode(comPort, 0);
    SetXMode(comPort, 0);
    SetComTime(comPort, JOY_TIMEOUT);
    sendBytes({0xFF, 0x42});

    if (waitForIdleAtStart() == Status::NoResponse)
        return noResponse();

    char identity[6], version[6];
    if (!readReply('i', 6, identity) || !readReply('i', 6, version))
        return noResponse();
    char id[5] = "";
    std::memcpy(id, identity, 4);
    if (std::strcmp(id, "VRAK") != 0 && std::strcmp(id, "JRAK") != 0) {
        char message[96];
        std::snprintf(message, sizeof message, "%s is an incorrect Device ID. Program Terminated!", id);
        offerWayOut("Device not responding incorrectly", message, askDeviceNumber);
        CloseCom(comPort);
        return 1;
    }
    double firmware = static_cast<int8_t>(version[4]) / 10.0;

    SetCtrlVal(panelHandle, PANEL_DEVICE, deviceNumber);
    while (Is_Busy())
        ;
    sendCommand('N', {});
    if (firmware < 0)
        MessagePopup("Warning", "Firmware version is not compatible!");
    return 0;
}
