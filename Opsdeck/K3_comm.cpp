/*
 * Runs a settings panel for a second serial port, separate from the controller link.
 * GetConfigParms copies the panel's controls into the global settings, SetupComPort opens the port
 * with them, and the panel's callbacks read bytes, show line status and errors, and quit.
 * commPanel is the single handle they share, and it is 0 while no panel is loaded. Each port call
 * leaves its result in RS232Error, which DisplayRS232Error turns into a message. The Close
 * button's callback runs close, read, open in that order and then discards the panel.
 */
#include "K3_comm.h"

#include "Kyv300.h"

#include "panel/panel.h"
#include "panel/rs232.h"

#include <cstdio>
#include <string>

// Start values of the settings until the panel is read; port 0 leaves the port ring untouched in
// SetConfigParms, which selects only ports 1 and up.
int comport = 0, baudrate = 9600, parity = 0, databits = 8, stopbits = 2, inputq = 128, outputq = 128;
// Set to 1 only after OpenComConfig succeeded; close_port clears it before CloseCom, so a failed
// close is not tried again and QuitCallBack's queue check is skipped.
int port_open = 0;
int RS232Error = 0;
double comm_timeout = 0;

namespace {

constexpr const char *TITLE = "RS232 Message";
constexpr int READ_MAX = 256; // a read takes at most this many bytes

// The loaded panel's handle, 0 while none is loaded; a failed load and the Close button both put
// it back to 0, so the next K3_comm_config loads the panel afresh.
int commPanel = 0;
// How many times the panel was loaded; the first load keeps the values stored in the panel file,
// later ones are filled from the settings.
int openings = 0;
// Large enough for any name SetupComPort prints: 3 letters, at most 11 characters for an int and
// the NUL make 15.
char comport_name[16] = "COM0";

int field(int control) {
    int v = 0;
    GetCtrlVal(commPanel, control, &v);
    return v;
}

// Closes the settings port if it is open and shows any error CloseCom returned; with no port open
// it does nothing.
void close_port() {
    if (!port_open)
        return;
    port_open = 0;
    RS232Error = CloseCom(comport);
    if (RS232Error < 0)
        DisplayRS232Error();
}

} // namespace

void SetConfigParms(void) {
    SetCtrlVal(commPanel, COMM_BAUD, baudrate);
    SetCtrlVal(commPanel, COMM_PARITY, parity);
    SetCtrlVal(commPanel, COMM_DATA_BITS, databits);
    SetCtrlVal(commPanel, COMM_STOP_BITS, stopbits);
    SetCtrlVal(commPanel, COMM_INPUT_QUEUE, inputq);
    SetCtrlVal(commPanel, COMM_OUTPUT_QUEUE, outputq);
    // The ring's indices start at 0 while ports start at 1: port 3 selects index 2.
    if (comport >= 1)
        SetCtrlIndex(commPanel, COMM_PORT, comport - 1);
}

void GetConfigParms(void) {
    // Reads the controls back in the same order SetConfigParms wrote them; comport is the ring's
    // value, not its index.
    comport = field(COMM_PORT);
    baudrate = field(COMM_BAUD);
    parity = field(COMM_PARITY);
    databits = field(COMM_DATA_BITS);
    stopbits = field(COMM_STOP_BITS);
    inputq = field(COMM_INPUT_QUEUE);
    outputq = field(COMM_OUTPUT_QUEUE);
    int index = 0;
    // The port name comes from the label of the selected ring entry.
    GetCtrlIndex(commPanel, COMM_PORT, &index);
    GetLabelFromIndex(commPanel, COMM_PORT, index, comport_name);
}

void SetupComPort(void) {
    // The name is rebuilt from the port number, replacing the label GetConfigParms copied; port 3
    // gives COM3.
    std::snprintf(comport_name, sizeof comport_name, "COM%1d", comport);
    // Opening the controller link's port here would close the link under
    // the program.
    if (comport == c_port && run_mode != RUN_MODE_CLOSED) {
        char message[96];
        std::snprintf(message, sizeof message, "%s is the controller's link.\nChoose another port.",
                      comport_name);
        MessagePopup(TITLE, message);
        return;
    }
    // Opens with all the settings at once; 0 means success, and anything else goes to
    // DisplayRS232Error.
    RS232Error = OpenComConfig(comport, comport_name, baudrate, parity, databits, stopbits, inputq, outputq);
    if (RS232Error == 0) {
        port_open = 1;
        // Every later read and write of this port waits at most comm_timeout seconds.
        SetComTime(comport, comm_timeout);
    } else {
        DisplayRS232Error();
    }
}

int k3_comm_panel(void) {
    return commPanel;
}

int K3_comm_config(void) {
    // One panel at a time: opening it again brings it to the front.
    if (commPanel > 0 && DisplayPanel(commPanel) == 0)
        return 0;
    // LoadPanel gives a negative handle when the panel cannot be loaded.
    commPanel = LoadPanel(0, K3_COMM_UIR, PANEL_K3_COMM);
    if (commPanel < 0) {
        MessagePopup(TITLE, "The serial settings panel could not be loaded.");
        commPanel = 0;
        return 0;
    }
    // The first load finds openings at 0, so the panel file's values stay; from the second load
    // on, the current settings overwrite them.
    if (openings++ > 0)
        SetConfigParms();
    DisplayPanel(commPanel);
    return 0;
}

void DisplayRS232Error(void) {
    char message[160];
    // Codes 0, -2, -3 and -99 have their own text; other negative codes are shown by number.
    switch (RS232Error) {
    case 0:
        MessagePopup(TITLE, "No errors.");
        return;
    case -2:
        MessagePopup(TITLE, "Invalid port number (must be in the range 1 to 8).");
        return;
    case -3:
        MessagePopup(TITLE, "No port is open.\nCheck COM Port setting in Configure.");
        return;
    case -99:
        MessagePopup(TITLE, "Timeout error.\n\nEither increase timeout value,\n"
                            "       check COM Port setting, or\n       check device.");
        return;
    default:
        if (RS232Error > 0)
            return;
        std::snprintf(message, sizeof message, "%s<RS232 error number %i", "", RS232Error);
        MessagePopup(TITLE, message);
    }
}

void DisplayComStatus(int status) {
    static const struct {
        int bit;
        const char *text;
    } BITS[] = {
        {0x0001, "Input lost: Input queue filled and characters were lost.\n"},
        {0x0002, "Asynch error: Problem determining number of characters in input queue.\n"},
        {0x0010, "Parity error.\n"},
        {0x0020, "Overrun error: Received characters were lost.\n"},
        {0x0040, "Framing error: Stop bits were not received as expected.\n"},
        {0x0080, "Break: A break signal was detected.\n"},
        {0x1000, "Remote XOFF: An XOFF character was received.\nIf XON/XOFF was enabled, no characters are "
                 "removed from the output queue and sent to another device until that device sends an XON "
                 "character.\n"},
        {0x2000, "Remote XON: An XON character was received.\nTransmisson can resume.\n"},
        {0x4000, "Local XOFF: An XOFF character was sent.\nThe other device should stop transmitting "
                 "data.\n"},
        {0x8000, "Local XON: An XON character was sent.\nThe other device may resume transmitting data.\n"},
    };
    // Each set bit adds its sentence in table order: status 0x0030 gives the parity sentence
    // followed by the overrun one.
    std::string text;
    for (const auto &b : BITS)
        if (status & b.bit)
            text += b.text;
    MessagePopup(TITLE, text.empty() ? "No status bits are set." : text.c_str());
}

void DisplayHelp(int topic) {
    if (topic == 1)
        MessagePopup("Quit Help",
                     "The Quit button closes the current RS232 COM port,\nchecks and displays any "
                     "error messages, \nand then exits this program.");
    else if (topic == 2)
        MessagePopup("Input Queue Help", "The input queue is where received bytes wait to be read.\n"
                                         "Default value: 512\nValid range: 28 to 65516");
}

int Ovrix_Comm_Config(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        K3_comm_config();
    return 0;
}

int CloseConfigCallback(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // The port of the old settings is closed before the new one opens, so
    // that no port stays open behind the panel.
    close_port();
    // The new settings are read only after the old port is closed, since close_port closes the
    // port numbered in comport, which this call replaces.
    GetConfigParms();
    SetupComPort();
    // The panel is discarded whatever the open did, and the handle is cleared so K3_comm_config
    // loads it again.
    DiscardPanel(commPanel);
    commPanel = 0;
    return 0;
}

int ErrorCallBack(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // Takes the error of the port library's last call rather than the stored RS232Error.
    RS232Error = ReturnRS232Err();
    DisplayRS232Error();
    return 0;
}

int ReadCallBack(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // What has come, bounded by the buffer; with a time-out set, the read
    // waits that long for the first byte.
    int waiting = comm_timeout > 0 ? WaitInQLen(comport, 1, comm_timeout) : GetInQLen(comport);
    if (waiting < 0) {
        RS232Error = waiting;
        DisplayRS232Error();
        return 0;
    }
    // One byte more than a read takes, so the NUL after at most 256 bytes still fits.
    char buffer[READ_MAX + 1] = "";
    int count = waiting < READ_MAX ? waiting : READ_MAX;
    // With nothing waiting, no read is made and the received field is set to an empty text.
    int got = count > 0 ? ComRd(comport, buffer, count) : 0;
    if (got < 0) {
        RS232Error = got;
        DisplayRS232Error();
        return 0;
    }
    buffer[got] = '\0';
    SetCtrlVal(commPanel, COMM_RECEIVED, buffer);
    return 0;
}

int StatusCallBack(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // GetComStat gives the status bits, or a negative error code.
    int status = GetComStat(comport);
    if (status < 0) {
        RS232Error = status;
        DisplayRS232Error();
    } else {
        DisplayComStatus(status);
    }
    return 0;
}

int InputQCallBack(int, int, int event, void *, int, int) {
    if (event == EVENT_RIGHT_CLICK)
        DisplayHelp(2);
    return 0;
}

int QuitCallBack(int, int, int event, void *, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        DisplayHelp(1);
        return 0;
    }
    if (event != EVENT_COMMIT)
        return 0;
    // Quitting is refused while bytes still wait to go out, so that closing the port does not lose
    // them.
    if (port_open && GetOutQLen(comport) > 0) {
        MessagePopup(TITLE,
                     "The output queue has\ndata in it. Wait for device to receive\nthe data or flush the "
                     "queue.\n");
        return 0;
    }
    close_port();
    // The port is closed before the user interface stops.
    QuitUserInterface(0);
    return 0;
}
