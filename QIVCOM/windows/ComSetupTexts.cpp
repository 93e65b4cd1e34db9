/*
 * Holds the fixed texts of the communication setup dialog: the choices for its baud, parity and
 * flow-control lists, the tool tips that are registered as strings under their control ids, and
 * the help text. The dialog can show the tool tips only after RegisterSetupToolTips has put them
 * into the string resources.
 */
#include "ComSetupTexts.h"

#include "ui/resources.h"

// Ten rates in ascending order. The count is fixed by BAUD_ITEM_COUNT in the header, so adding a
// rate means changing both.
const char *const BaudItems[BAUD_ITEM_COUNT] = {"110",  "300",   "1200",  "2400",  "4800",
                                                "9600", "19200", "38400", "57600", "115200"};
const char *const ParityItems[3] = {"NONE", "ODD", "EVEN"};
// The third choice has never had a name; it stays selectable as before.
const char *const FlowCtrlItems[3] = {"NONE", "Hardware", ""};

// Hands the whole id-to-text table to ui::registerStrings in one call. Ids 2016 and 2017 share one
// text, which is kept only once in autoDetect.
void RegisterSetupToolTips() {
    // The text is static, so its storage lasts beyond this call in case the registered entries
    // point into it.
    static const char autoDetect[] =
        "When enabled the DLL will send VER to the interface to get the interface version when the "
        "communicatio port is opened.  With this information the interface can take advantage of new "
        "features. The recommended setting is enabled. ";
    ui::registerStrings({
        {1000, "Restores the factory defaults"},
        {1001, "Test to see if the communication port is avialable and can be opened"},
        {1005, "Save the setup data and Opens the communication port"},
        {1006, "Save the setup data"},
        {2014, "Opens the transaction windows."},
        {2016, autoDetect},
        {2017, autoDetect},
    });
}

// The dashes after the headings are en dashes (0x96), except after
// "Parameters" and "Defaults".
const char SetupHelpText[] =
    "QIV DLL Setup Help\n\n"
    "Mode \x96 Selects which communication media you what to use. Serial, USB or Ethernet.\n\n"
    "RS232 Setup \x96 Configures the serial port settings.\n\n"
    "USB Setup \x96 Configures the USB settings. Default is port 0.\n\n"
    "TCP/IP Setup \x96 Configures the Ethernet settings.\n\n"
    "Parameters - Configures the communications parameters.\n"
    "   RxTimeOut \x96 Time to wait in milliseconds when receiving data.\n"
    "   TxTimeOut \x96 Time to wait in milliseconds when transmitting data.\n"
    "   UpdateTimer \x96 Period in milliseconds of the internal DLL timer.\n"
    "   AutoDetectInterface \x96 When checked will try and auto detect the interface version\n"
    "   when port is opened and hence determine the best communication protocol. Default is on (checked).\n"
    "   ShowSystemTrayIcon \x96 When checked displayed the QIV icon in the system tray.\n\n"
    "Utilities \n"
    "   ShowTransactionWindows \x96 Displays the message transaction windows. Great for debugging.\n"
    "   FirmwareDownload \x96 Displays the firmware download windows. Use to download new firmware\n"
    "   to the KYV700 products.\n"
    "   Help \x96 This dialog.\n\n"
    "Buttons\n"
    "   Defaults - Restores factory defaults.\n"
    "   Test \x96 Test if the communication port will open.\n"
    "   Save \x96 Saves the communication parameters.\n"
    "   Save&Open \x96 Saves parameters and opens the communication port.\n"
    "   Close \x96 Closes the setup dialog without saving or opening the communication port.\n ";
