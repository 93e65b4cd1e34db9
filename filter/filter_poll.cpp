// The system timer's poll of the module: busy state, wheel positions and
// their move counters, shutters, error flags; the position buttons painted.
#include "filter.h"
#include "filterPanels.h"

#include "cvi-usb.h"
#include "panel/panel.h"

namespace {

constexpr int CURRENT_COLOR = VAL_YELLOW;
constexpr int OTHER_COLOR = VAL_LT_GRAY;

// The error flags of the last read, so that a flag shows once when it sets.
unsigned long WheelErrorFlags = 0;

const char *const ERROR_TEXTS[8] = {
    "Main Wheel not Present!",
    "Aux Wheel not Present!",
    "Error homing wheel!",
    "One Wrie Not Present!",
    "Error reading One Wire!",
    "Error writing One Wire!",
    "Error One Wire Detech pulse error!",
    "One Wire CRC Error Detech!",
};

void PaintPositions(int main, int aux, int color) {
    // Positions outside 1..10, such as 0 for no position, paint nothing.
    if (main >= 1 && main <= 10)
        SetCtrlAttribute(panelHandle, MainButton(main), ATTR_CMD_BUTTON_COLOR, color);
    if (aux >= 1 && aux <= 10)
        SetCtrlAttribute(panelHandle, AuxButton(aux), ATTR_CMD_BUTTON_COLOR, color);
}

// Takes a wheel's position reading; a new position counts one move.
void TakePosition(int command, int &position, int counter) {
    // A negative reading ends through quit(). A reading of 0 clears the position without counting,
    // so a wheel that reads 3, then 0, then 3 again counts a move for the second 3.
    int reading = ReadByteCommand(command);
    if (reading < 0)
        quit();
    if (reading == 0) {
        position = 0;
        return;
    }
    if (reading == position)
        return;
    position = reading;
    int moves = 0;
    GetCtrlVal(panelHandle, counter, &moves);
    SetCtrlVal(panelHandle, counter, moves + 1);
}

void ReadErrorFlags() {
    unsigned char flags[4];
    // A short reply leaves the stored flags as they were.
    if (ReadReply(FW_READ_ERRORS, 4, flags) != 4)
        return;
    // The four bytes are little-endian: {0, 0, 0, 0x04} sets bit 26, which shows ERROR_TEXTS[2].
    unsigned long now = flags[0] | flags[1] << 8 | static_cast<unsigned long>(flags[2]) << 16 |
                        static_cast<unsigned long>(flags[3]) << 24;
    unsigned long before = WheelErrorFlags;
    WheelErrorFlags = now;
    ShowWheelErrors(now, before);
}

} // namespace

void ResetWheelErrors(void) {
    // With the stored flags cleared, any flag still set at the next read pops up again.
    WheelErrorFlags = 0;
}

void ShowWheelErrors(unsigned long flags, unsigned long before) {
    // Only bits 24..31 have texts, so lower bits never show.
    for (int bit = 24; bit < 32; ++bit)
        if ((flags >> bit & 1) && !(before >> bit & 1))
            MessagePopup("Module Error", ERROR_TEXTS[bit - 24]);
}

void Update_Window(void) {
    PaintPositions(MainPos, AuxPos, CURRENT_COLOR);
}

void ClearPos(int main, int aux) {
    PaintPositions(main, aux, OTHER_COLOR);
}

int ticker(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    // While the module is busy only the LED changes, and no position, status or error read is
    // made.
    if (Is_Busy()) {
        SetCtrlVal(panelHandle, MAIN_BUSY_LED, 1);
        return 0;
    }
    SetCtrlVal(panelHandle, MAIN_BUSY_LED, 0);
    // The old positions go gray before the new ones are read and painted yellow by Update_Window.
    ClearPos(MainPos, AuxPos);
    TakePosition(FW_READ_MAIN_POSITION, MainPos, MAIN_MAIN_COUNTER);
    TakePosition(FW_READ_AUX_POSITION, AuxPos, MAIN_AUX_COUNTER);
    int status = ReadByteCommand(FW_READ_STATUS);
    if (status < 0)
        quit();
    // Status bits 2, 3 and 4 drive the three shutter LEDs, and bit 7 drives its own LED.
    SetCtrlVal(panelHandle, MAIN_SHUTTER1, status >> 2 & 1);
    SetCtrlVal(panelHandle, MAIN_SHUTTER2, status >> 3 & 1);
    SetCtrlVal(panelHandle, MAIN_SHUTTER3, status >> 4 & 1);
    SetCtrlVal(panelHandle, MAIN_STATUS_BIT7, status >> 7 & 1);
    Update_Window();
    if (TestRunning)
        Go_Test();
    // Error flags are read only from firmware 2.5 or later, or from year 2008 on.
    if (FirmwareVersion >= 2.5 || FirmwareYear >= 2008)
        ReadErrorFlags();
    return 0;
}

int Ticker1(int, int, int event, void *, int, int) {
    // DwellCount drops by one on each tick while DwellTicks is nonzero, and stops at 0.
    if (event == EVENT_TIMER_TICK && DwellTicks != 0 && DwellCount != 0)
        --DwellCount;
    return 0;
}
