// The IDE's communication setup: link type and the fields of the settings
// record, saved into the key shared with the library.
#pragma once

#include "ComPort.h"

#include "ui/dialog.h"

#include <functional>

class CComSetupDialog : public ui::Dialog {
public:
    enum : int {
        IDC_TEST = 1006,
        IDC_SERIAL = 1007,
        IDC_USB = 1008,
        IDC_TCPIP = 1009,
        IDC_RS232PORT = 1010,
        IDC_IPADDRESS = 1012,
        IDC_STOPBITS = 1013,
        IDC_USBPORT = 1015,
        IDC_USB1_EDIT = 1016,
        IDC_IPPORT = 1017,
        IDC_DEFAULTS = 1018,
        IDC_USB1_LABEL = 1019,
        IDC_SAVE = 1020,
        IDC_RXTIMEOUT = 1021,
        IDC_TXTIMEOUT = 1022,
        IDC_DEVICENUM = 1023,
        IDC_PARITY = 1026,
        IDC_BAUD = 1027,
        IDC_FLOWCTRL = 1028,
        IDC_SAVEOPEN = 3,
    };

    // `updatePortPane` refreshes the frame's port pane after Save&Open.
    CComSetupDialog(ui::Window *owner, CComPort &link, std::function<void()> updatePortPane);

    void SetSettings(_IdeComStruct *target);
    // Opens the link under the busy cursor: 1 open, 0 failed.
    int OpenLink();
    bool OnInitDialog() override;
    void WriteControls();
    // False when a field holds a value the record cannot take (a box said so).
    bool ReadControls();
    bool GetData() { return ReadControls(); }
    void OnModeRadio();
    void OnDefaults();
    bool OnSave();
    void OnSaveAndOpen();
    void OnTest();

    _IdeComStruct m_Edit{};
    _IdeComStruct *m_pTarget = nullptr;

private:
    CComPort &m_Link;
    std::function<void()> m_UpdatePortPane;
};
