// Frames to the one module and the move encoding.
#include "filter.h"
#include "filterPanels.h"

#include "cvi-usb.h"
#include "panel/panel.h"
#include "panel/rs232.h"

namespace {

int MoveCode(int target, const uint8_t (&codes)[FW_WHEEL_POSITIONS], int stepUp, int stepDown) {
    if (target >= 1 && target <= FW_WHEEL_POSITIONS)
        return codes[target - 1];
    if (target == 11 || target == TARGET_STEP_UP)
        return stepUp;
    if (target == TARGET_STEP_DOWN)
        return stepDown;
    return -1;
}

// One wheel's part of Move: nothing when the wheel's position is not known
// or the target is kept; a target without a command shows its popup and
// sends nothing.
int MoveWheel(int target, int position, int code, const char *unhandled) {
    if (position == 0 || target <= 0 || target == position)
        return 0;
    if (code < 0) {
        MessagePopup("Move Error", unhandled);
        return -1;
    }
    SendCommand(code, 0);
    return 0;
}

} // namespace

int MainMoveCode(int target) {
    return MoveCode(target, FW_MAIN_POSITION_CODES, FW_MAIN_STEP_UP, FW_MAIN_STEP_DOWN);
}

int AuxMoveCode(int target) {
    return MoveCode(target, FW_AUX_POSITION_CODES, FW_AUX_STEP_UP, FW_AUX_STEP_DOWN);
}

// The module takes its frames as the bytes come; they are written one at a
// time.
int SendCommand(int command, int count, const unsigned char *data) {
    int result = QivComWrtByte(ComPort, DeviceNumber);
    if (result >= 0)
        result = QivComWrtByte(ComPort, command);
    if (result >= 0)
        result = QivComWrtByte(ComPort, count);
    for (int i = 0; data && i < count && result >= 0; ++i)
        result = QivComWrtByte(ComPort, data[i]);
    if (result >= 0)
        result = QivComWrtByte(ComPort, LL_END);
    return result;
}

int ReadReply(int command, int count, unsigned char *reply) {
    int result = SendCommand(command, count);
    if (result < 0)
        return result;
    return QivComRd(ComPort, reinterpret_cast<char *>(reply), count);
}

int ReadByteCommand(int command) {
    int result = SendCommand(command, 1);
    return result < 0 ? result : QivComRdByte(ComPort);
}

int Is_Busy(void) {
    const char frame[] = {static_cast<char>(DeviceNumber), LL_BUSY, LL_END};
    QivComWrt(ComPort, frame, sizeof frame);
    int reply = QivComRdByte(ComPort);
    if (reply == RS232_ERR_TIMEOUT)
        quit();
    return reply == 'B';
}

int Move(int main, int aux) {
    SetCtrlVal(panelHandle, MAIN_BUSY_LED, 1);
    int result = MoveWheel(main, MainPos, MainMoveCode(main), "Unhandled main position move!");
    return MoveWheel(aux, AuxPos, AuxMoveCode(aux), "Unhandled aux position move!") < 0 ? -1 : result;
}

int MoveSim(int main, int aux) {
    // A step target is no position: the steps go out one wheel at a time.
    bool step = main == TARGET_STEP_UP || main == TARGET_STEP_DOWN || aux == TARGET_STEP_UP ||
                aux == TARGET_STEP_DOWN;
    if (main == TARGET_KEEP || aux == TARGET_KEEP || aux == AuxPos || main == MainPos || step)
        return Move(main, aux);
    const unsigned char targets[2] = {static_cast<unsigned char>(main), static_cast<unsigned char>(aux)};
    SendCommand(FW_MOVE_BOTH, 2, targets);
    return 0;
}
