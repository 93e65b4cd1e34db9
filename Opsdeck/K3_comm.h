// The serial settings panel: a port of its own, opened with the settings
// the user enters, read on request, its errors and line status told in
// words.
#pragma once

#include "Opsdeck.h"

inline constexpr const char *K3_COMM_UIR = "K3_comm.uir";
enum {
    PANEL_K3_COMM = 1,
    COMM_PORT = 2, // a ring: values 1..8, labels the port names
    COMM_BAUD = 3,
    COMM_PARITY = 4,
    COMM_DATA_BITS = 5,
    COMM_STOP_BITS = 6,
    COMM_INPUT_QUEUE = 7,
    COMM_OUTPUT_QUEUE = 8,
    COMM_RECEIVED = 9, // what the last read brought
    COMM_CLOSE = 10,
    COMM_READ = 11,
    COMM_ERROR = 12,
    COMM_STATUS = 13,
    COMM_QUIT = 14,
};

// The settings, with their start values.
extern int comport, baudrate, parity, databits, stopbits, inputq, outputq;
extern int port_open;
extern int RS232Error;
extern double comm_timeout; // seconds each read and write of the port may take

// Opens the panel (filled from the settings from the second opening on);
// returns 0.
int K3_comm_config(void);
// The panel while it is open, else 0.
int k3_comm_panel(void);
void SetConfigParms(void);
void GetConfigParms(void);
// Opens the port with the settings; an error is shown.
void SetupComPort(void);
// Shows the line status bits, one sentence each.
void DisplayComStatus(int status);
// Shows the text of RS232Error (nothing for a positive code).
void DisplayRS232Error(void);
// 1 the Quit help, 2 the input queue help.
void DisplayHelp(int topic);

OPSDECK_CALLBACK(Ovrix_Comm_Config);
OPSDECK_CALLBACK(CloseConfigCallback);
OPSDECK_CALLBACK(ErrorCallBack);
OPSDECK_CALLBACK(ReadCallBack);
OPSDECK_CALLBACK(StatusCallBack);
OPSDECK_CALLBACK(InputQCallBack);
OPSDECK_CALLBACK(QuitCallBack);
