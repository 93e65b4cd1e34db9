// Start-up: the communication set-up panel and the system check that opens
// the link, finds the module idle, identifies it and its firmware and
// switches on what the firmware offers.
#include "filter.h"
#include "filterPanels.h"

#include "cvi-usb.h"
#include "panel/panel.h"
#include "panel/rs232.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int TestRunning = 0, TestMain = 0, TestAux = 0, TestType = 0, TestSimultaneous = 0, TestDirection = 0;
int DwellTicks = 0, DwellCount = 0;
int ModeFlag = 1, ParamT = 1, ParamU = 1;

namespace {

constexpr int QUEUE_SIZE = 512;
constexpr double PORT_TIME_OUT = 2.0;
// Replies that are neither busy nor idle before the module counts as not
// answering (a garbled line would otherwise be asked for ever).
constexpr int STRAY_REPLIES = 10;
const char FILTER_WHEEL_ID[] = "GORPA";

void OpenErrorText(int result, char *text, size_t size) {
    switch (result) {
    case -2:
        snprintf(text, size, "Invalid port number.");
        break;
    case -3:
        snprintf(text, size, "Port is not open.");
        break;
    case -4:
        snprintf(text, size, "Unknown IO error.");
        break;
    case -6:
        snprintf(text, size, "No serial port found.");
        break;
    case -7:
        snprintf(text, size, "Cannot open port, Port may be in use.");
        break;
    case -100:
        snprintf(text, size, "Cannot open USB port.");
        break;
    default:
        snprintf(text, size, "Serial Port Error #%d.", result);
        break;
    }
}

int ThreeButtons(const char *title, const char *text, const char *b1, const char *b2, const char *b3) {
    return GenericMessagePopup(title, text, b1, b2, b3, nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1,
                               VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN3);
}

// Opens the port, offering to try again, configure it or quit while it
// will not open.
void OpenPort() {
    for (;;) {
        SetWaitCursor(1);
        int result = QivOpenComConfig(ComPort, "", ComBaud, ComParity, ComDataBits, ComStopBits, QUEUE_SIZE,
                                      QUEUE_SIZE);
        if (result == 0)
            return;
        char text[80];
        OpenErrorText(result, text, sizeof text);
        int button = ThreeButtons("Error: Opening serial port.", text, "Try Again", "Configure Port", "Quit");
        if (button == 3)
            quit();
        if (button == 2) {
            QivCloseCom(ComPort);
            SetupCom();
        }
    }
}

void ChangeDeviceNumber() {
    char answer[31] = "";
    if (PromptPopup("Change Device number", "Enter new device number.", answer, 30) < 0)
        return;
    int number;
    if (sscanf(answer, "%d", &number) != 1)
        return;
    if (number < 1 || number > 31) {
        MessagePopup("Change Device number", "Device numbers are 1 to 31.");
        return;
    }
    DeviceNumber = number;
}

enum class Next { Status, Open };

// The module is busy or does not answer: the user tries again, changes the
// device number, configures the port (the port opens again) or quits.
Next NotAnswering(const char *text) {
    int button =
        ThreeButtons("Error: Communicating to device", text, "Try Again", "Configure System", "Quit");
    if (button == 1)
        return Next::Status;
    if (button == 3)
        quit();
    button = ThreeButtons("Config System", "Config System", "Change device number",
                          "Configure Communications", "Quit");
    if (button == 1) {
        ChangeDeviceNumber();
        return Next::Status;
    }
    if (button == 3)
        quit();
    QivCloseCom(ComPort);
    SetupCom();
    return Next::Open;
}

Next NoResponse() {
    char text[80];
    snprintf(text, sizeof text, "System does not respond on port %d!", ComPort);
    return NotAnswering(text);
}

// Asks the module until it says it is idle; Next::Open when the port is
// to be opened again first.
Next WaitIdle() {
    int stray = 0;
    for (;;) {
        QivFlushOutQ(ComPort);
        QivSetCTSMode(ComPort, 0);
        QivSetXMode(ComPort, 0);
        QivSetComTime(ComPort, PORT_TIME_OUT);
        QivComWrtByte(ComPort, ESC_PREFIX);
        QivComWrtByte(ComPort, ESC_BINARY_MODE);
        QivFlushInQ(ComPort);
        SendCommand(LL_BUSY, 0);
        int reply = QivComRdByte(ComPort);
        SetCtrlVal(panelHandle, MAIN_STATUS, "System Busy");
        if (reply == 'b')
            return Next::Status;
        Next next = Next::Status;
        if (reply == 'B') {
            char text[80];
            snprintf(text, sizeof text, "Current device number(%d) is Busy!", DeviceNumber);
            next = NotAnswering(text);
        } else if (reply < 0 || ++stray >= STRAY_REPLIES) {
            next = NoResponse();
        } else {
            continue;
        }
        stray = 0;
        if (next == Next::Open)
            return next;
    }
}

enum class Reply { Came, Missing };

// One identify request and its six bytes; a failed write or read other
// than a time-out ends the program.
Reply Identify(unsigned char reply[6]) {
    if (SendCommand(LL_IDENTIFY, 6) < 0)
        quit();
    int result = QivComRd(ComPort, reinterpret_cast<char *>(reply), 6);
    if (result == RS232_ERR_TIMEOUT)
        return Reply::Missing;
    if (result < 0)
        quit();
    return Reply::Came;
}

// The type text (aligned to its first letter, as requests alternate between
// the type text and the version record) and then the version record.
Reply IdentifyModule(unsigned char id[6], unsigned char version[6]) {
    for (int i = 0; i < 11; ++i) {
        QivFlushInQ(ComPort);
        if (Identify(id) == Reply::Missing)
            return Reply::Missing;
        if (id[0] == FILTER_WHEEL_ID[0])
            break;
    }
    return Identify(version);
}

// The firmware's version and date from the version record.
void TakeVersion(const unsigned char version[6]) {
    FirmwareMonth = static_cast<signed char>(version[1]);
    FirmwareDay = static_cast<signed char>(version[2]);
    int year = static_cast<signed char>(version[3]);
    FirmwareYear = year < 80 ? year + 2000 : year + 1900;
    FirmwareVersion = static_cast<signed char>(version[4]) / 10.0;
}

void DimButtons(int (*button)(int), int from, int to, int dimmed) {
    for (int p = from; p <= to; ++p)
        SetCtrlAttribute(panelHandle, button(p), ATTR_DIMMED, dimmed);
}

void ShowPositionsOf(int (*button)(int), int count) {
    if (count == 5)
        DimButtons(button, 6, 10, 1);
    else if (count == 6) {
        DimButtons(button, 6, 6, 0);
        DimButtons(button, 7, 10, 1);
    } else if (count == 10)
        DimButtons(button, 6, 10, 0);
}

// The pages are gone with the check: none stays behind a handle forgotten.
void ForgetPages() {
    for (int *page :
         {&DampingPanel, &DspPanel, &OneWirePanel, &ModePanel, &ReleasePanel, &TestPanel, &SetupPanel}) {
        if (*page > 0)
            DiscardPanel(*page);
        *page = 0;
    }
}

int ReadPosition(int command) {
    int position = ReadByteCommand(command);
    return position < 0 ? 0 : position;
}

} // namespace

int SetupPort(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int port = 0;
    GetCtrlVal(panel, control, &port);
    for (int c : {SETUP_PARITY, SETUP_STOP_BITS, SETUP_FLOW, SETUP_DATA_BITS, SETUP_BAUD})
        SetCtrlAttribute(panel, c, ATTR_DIMMED, port >= QIV_USB_PORT);
    return 0;
}

void SetupCom(void) {
    SetWaitCursor(0);
    SetupPanel = LoadPanel(0, FILTER_SETUP_UIR, PANEL_SETUP);
    if (SetupPanel < 0) {
        MessagePopup("Filter.uir", LastPanelError());
        SetupPanel = 0;
        return;
    }
    SetCtrlVal(SetupPanel, SETUP_PORT, ComPort);
    SetCtrlVal(SetupPanel, SETUP_BAUD, ComBaud);
    SetCtrlVal(SetupPanel, SETUP_DATA_BITS, ComDataBits);
    SetCtrlVal(SetupPanel, SETUP_STOP_BITS, ComStopBits);
    for (int c : {SETUP_PARITY, SETUP_STOP_BITS, SETUP_FLOW, SETUP_DATA_BITS, SETUP_BAUD})
        SetCtrlAttribute(SetupPanel, c, ATTR_DIMMED, ComPort >= QIV_USB_PORT);
    InstallPopup(SetupPanel);
    int panel = 0, control = 0;
    while (!(panel == SetupPanel && control == SETUP_OK)) {
        if (GetUserEvent(1, &panel, &control) != EVENT_COMMIT && (panel == SetupPanel || panel == 0)) {
            // The panel went away or the program is ending: nothing to take.
            SetupPanel = 0;
            return;
        }
    }
    GetCtrlVal(SetupPanel, SETUP_PORT, &ComPort);
    GetCtrlVal(SetupPanel, SETUP_BAUD, &ComBaud);
    GetCtrlVal(SetupPanel, SETUP_DATA_BITS, &ComDataBits);
    GetCtrlVal(SetupPanel, SETUP_STOP_BITS, &ComStopBits);
    RemovePopup(0);
    DiscardPanel(SetupPanel);
    SetupPanel = 0;
}

void UpdateMaxFilters(void) {
    ShowPositionsOf(MainButton, MaxFiltersMain);
    ShowPositionsOf(AuxButton, MaxFiltersAux);
}

int Init_System(int first) {
    if (first)
        CfgFileDefaults(0);
    else
        Beep();
    // A new check ends a run in progress with its toggle, and the positions
    // shown so far go grey: the check paints the ones it reads.
    if (!first)
        StopTest();
    ClearPos(MainPos, AuxPos);
    MainPos = AuxPos = 1;
    TestRunning = TestMain = TestAux = TestType = 0;
    ModeFlag = 1;
    ParamT = ParamU = 1;
    DwellTicks = DwellCount = 0;
    ForgetPages();
    ResetWheelErrors();
    QivCloseCom(ComPort);

    unsigned char id[6] = {}, version[6] = {};
    Next next = Next::Open;
    for (;;) {
        if (next == Next::Open)
            OpenPort();
        next = WaitIdle();
        if (next == Next::Open)
            continue;
        SetWaitCursor(0);
        if (IdentifyModule(id, version) == Reply::Came)
            break;
        next = NoResponse();
    }

    TakeVersion(version);
    // Up to a NUL, as the module pads short names.
    std::string name(reinterpret_cast<const char *>(id), strnlen(reinterpret_cast<const char *>(id), 5));
    char date[64];
    snprintf(date, sizeof date, " %.1f  %d/%d/%d ", FirmwareVersion, FirmwareMonth, FirmwareDay,
             FirmwareYear);
    std::string status = name + "  Version:   " + date;
    SetCtrlVal(panelHandle, MAIN_STATUS, status.c_str());

    if (name != FILTER_WHEEL_ID) {
        char text[96];
        snprintf(text, sizeof text, "%s is an incorrect Device ID. Program Terminated!", name.c_str());
        MessagePopup("Communication Error", text);
        return 1;
    }

    MainPos = ReadPosition(FW_READ_MAIN_POSITION);
    AuxPos = ReadPosition(FW_READ_AUX_POSITION);
    Update_Window();

    int x = 0, y = 0, unused = 0;
    GetGlobalMouseState(&unused, &x, &y, &unused, &unused, &unused);
    srand(static_cast<unsigned>(x));

    DimButtons(MainButton, 6, 6, 0);
    DimButtons(AuxButton, 6, 6, 0);
    DimButtons(MainButton, 7, 10, 1);
    DimButtons(AuxButton, 7, 10, 1);

    if (FirmwareVersion >= 2.5 || FirmwareYear >= 2008) {
        unsigned char dsp[DSP_BYTES];
        if (ReadReply(LL_READ_DSP, DSP_BYTES, dsp) == DSP_BYTES)
            MaxFiltersMain = MaxFiltersAux = dsp[DSP_POSITIONS];
        UpdateMaxFilters();
    }
    if (FirmwareYear >= 2008) {
        const unsigned char request[4] = {IDX_FILTER_COUNTS, 0, 0, 0};
        SendCommand(LL_INDEX, 4, request);
        unsigned char reply[5];
        if (ReadReply(LL_INDEX_REPLY, 5, reply) < 0)
            quit();
        if (reply[0] == IDX_FILTER_COUNTS) {
            MaxFiltersMain = static_cast<signed char>(reply[1]);
            MaxFiltersAux = static_cast<signed char>(reply[2]);
        }
        UpdateMaxFilters();
    }
    // The version button is for firmware of July 2004 or later.
    if (FirmwareYear > 2004 || (FirmwareYear == 2004 && FirmwareMonth >= 7))
        SetCtrlAttribute(panelHandle, MAIN_DATE_GATED, ATTR_DIMMED, 0);

    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 1);
    SetCtrlAttribute(panelHandle, MAIN_DWELL_TIMER, ATTR_ENABLED, 1);
    return 0;
}
