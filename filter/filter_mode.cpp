// The mode page: opened by its button, it runs until one of its controls
// is pressed and is discarded when the callback ends.
#include "filter_mode.h"

#include "filter.h"
#include "filterPanels.h"
#include "filter_pages.h"

#include "cvi-usb.h"
#include "panel/panel.h"

namespace {

enum {
    MODE_FLAG = 8,
    MODE_PARAM_T = 10,
    MODE_PARAM_U = 11,
    MODE_PARAM = 12,
    MODE_NEW_CHECK = 13,
    MODE_WRITE = 14,
};
// The switches of mode bits 0..6.
constexpr int MODE_BITS[7] = {2, 3, 4, 5, 6, 9, 7};

int Value(int control) {
    int v = 0;
    GetCtrlVal(ModePanel, control, &v);
    return v;
}

void SendByte(int command, int value) {
    const unsigned char data[1] = {static_cast<unsigned char>(value)};
    SendCommand(command, 1, data);
}

void SendWord(int command, int value) {
    const unsigned char data[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    SendCommand(command, 2, data);
}

// The mode byte goes back only when it was read: bit 7 is kept as read.
void WriteAll(int mode) {
    if (mode >= 0) {
        int byte = mode & 0x80;
        for (int bit = 0; bit < 7; ++bit)
            if (Value(MODE_BITS[bit]))
                byte |= 1 << bit;
        SendByte(FW_WRITE_MODE, byte);
    }
    ModeFlag = Value(MODE_FLAG) != 0;
    SendCommand(ModeFlag ? FW_SET_FLAG : FW_CLEAR_FLAG, 0);
    SendByte(FW_WRITE_PARAM, Value(MODE_PARAM));
    ParamT = Value(MODE_PARAM_T);
    SendWord(FW_WRITE_PARAM_T, ParamT);
    ParamU = Value(MODE_PARAM_U);
    SendWord(FW_WRITE_PARAM_U, ParamU);
}

// A module with the wrong identity ends the program as at start-up.
void NewCheck() {
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    QivCloseCom(ComPort);
    SetupCom();
    if (Init_System(0) != 0)
        filter_exit(0);
}

} // namespace

int Mode(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // Open already: its wait goes on with what the user has set on it.
    if (ModePanel > 0) {
        SetActivePanel(ModePanel);
        return 0;
    }
    if (!OpenPage(ModePanel, PANEL_MODE))
        return 0;
    const int mode = ReadByteCommand(FW_READ_MODE);
    if (mode >= 0)
        for (int bit = 0; bit < 7; ++bit)
            SetCtrlVal(ModePanel, MODE_BITS[bit], mode >> bit & 1);
    SetCtrlVal(ModePanel, MODE_FLAG, ModeFlag);
    SetCtrlVal(ModePanel, MODE_PARAM_T, ParamT);
    SetCtrlVal(ModePanel, MODE_PARAM_U, ParamU);
    // A module that left the mode byte unanswered leaves the parameter too:
    // the page waits out one time-out, not two.
    const int param = mode >= 0 ? ReadByteCommand(FW_READ_PARAM) : mode;
    if (param >= 0)
        SetCtrlVal(ModePanel, MODE_PARAM, param);
    DisplayPanel(ModePanel);
    const int shown = ModePanel;
    const int control = WaitForPageCommit(ModePanel);
    if (ModePanel != shown)
        return 0; // closed from elsewhere
    if (control == MODE_WRITE)
        WriteAll(mode);
    ClosePage(ModePanel);
    if (control == MODE_NEW_CHECK)
        NewCheck();
    return 0;
}

void RegisterModeCallbacks(void) {
    RegisterCtrlCallback("Mode", Mode);
}
