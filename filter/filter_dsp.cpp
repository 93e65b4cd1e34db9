// The DSP page: bytes 0..6 of the block on their controls, 7 and 8 for
// firmware that has them, 9 (positions per wheel) kept as read.
#include "filter_dsp.h"

#include "filter.h"
#include "filterPanels.h"
#include "filter_pages.h"

#include "panel/panel.h"

#include <initializer_list>

// The ten-byte block from LL_READ_DSP. Bytes 4 and 5 are shown as one word, low byte first. Byte 9
// has no control and is written back exactly as read.
unsigned char DSP[10];
// 1 only when the last read brought all DSP_BYTES bytes. Both write callbacks check it.
int DspRead = 0;

namespace {

// The control numbers do not follow byte order. For example, DSP_BYTE7 is 5 and DSP_BYTE3 is 6.
enum {
    DSP_BYTE0 = 2,
    DSP_BYTE1 = 3,
    DSP_BYTE2 = 4,
    DSP_BYTE7 = 5,
    DSP_BYTE3 = 6,
    DSP_BYTE8 = 7,
    DSP_WORD4 = 8,
    DSP_BYTE6 = 9,
    DSP_SETTLE = 10,
    DSP_AXIS1 = 12,
    DSP_AXIS2 = 13,
    DSP_WRITE = 14,
    DSP_WRITE_EXT = 15,
};
// Entry i is the control for DSP byte i, for bytes 0..3.
constexpr int BYTE_CONTROLS[4] = {DSP_BYTE0, DSP_BYTE1, DSP_BYTE2, DSP_BYTE3};

void Dim(std::initializer_list<int> controls, bool dimmed) {
    for (int c : controls)
        SetCtrlAttribute(DspPanel, c, ATTR_DIMMED, dimmed);
}

int Value(int panel, int control) {
    int v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

// The same firmware test Init_System uses before reading the block. For example, version 2.4 dated
// 2009 passes on its year.
bool HasExtension() {
    return FirmwareVersion >= 2.5 || FirmwareYear >= 2008;
}

// Frame data {axis, value}. The callbacks pass axis 0 and 1 with their switch's value.
void AxisOnOff(int axis, int value) {
    const unsigned char data[2] = {static_cast<unsigned char>(axis), static_cast<unsigned char>(value)};
    SendCommand(FW_AXIS_ONOFF, 2, data);
}

void AxisOffset(int axis) {
    const unsigned char data[1] = {static_cast<unsigned char>(axis)};
    SendCommand(FW_AXIS_OFFSET, 1, data);
}

} // namespace

// The settle time is read on its own request, and a negative code leaves its control unchanged. If
// ReadReply brings, say, 7 of 10 bytes, DspRead becomes 0: every block field and both write
// buttons are dimmed and the popup follows the panel.
int SetDSP(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (!OpenPage(DspPanel, PANEL_DSP))
        return 0;
    int settle = ReadByteCommand(FW_READ_SETTLE);
    if (settle >= 0)
        SetCtrlVal(DspPanel, DSP_SETTLE, settle);
    // A block that did not come whole is neither shown nor written back:
    // its fields and both of its writes stay dimmed until a read brings it.
    DspRead = ReadReply(LL_READ_DSP, DSP_BYTES, DSP) == DSP_BYTES;
    const bool extension = DspRead && HasExtension();
    Dim({DSP_BYTE0, DSP_BYTE1, DSP_BYTE2, DSP_BYTE3, DSP_WORD4, DSP_BYTE6, DSP_WRITE}, !DspRead);
    Dim({DSP_BYTE7, DSP_BYTE8, DSP_WRITE_EXT}, !extension);
    if (DspRead) {
        for (int i = 0; i < 4; ++i)
            SetCtrlVal(DspPanel, BYTE_CONTROLS[i], DSP[i]);
        // For example, DSP[4] = 0x34 and DSP[5] = 0x12 show as 0x1234, which is 4660.
        SetCtrlVal(DspPanel, DSP_WORD4, DSP[4] | DSP[5] << 8);
        SetCtrlVal(DspPanel, DSP_BYTE6, DSP[6]);
    }
    if (extension) {
        SetCtrlVal(DspPanel, DSP_BYTE7, DSP[7]);
        SetCtrlVal(DspPanel, DSP_BYTE8, DSP[8]);
    }
    DisplayPanel(DspPanel);
    if (!DspRead)
        MessagePopup("DSP", "The DSP block could not be read.");
    return 0;
}

// Copies the controls into bytes 0..6, leaves 7..9 as last read, and sends the whole block. Each
// value is cut to its low byte. A word of 4660 goes back as 0x34 and then 0x12.
int UpdateDSP(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !DspRead)
        return 0;
    for (int i = 0; i < 4; ++i)
        DSP[i] = static_cast<unsigned char>(Value(panel, BYTE_CONTROLS[i]));
    int word = Value(panel, DSP_WORD4);
    DSP[4] = static_cast<unsigned char>(word);
    DSP[5] = static_cast<unsigned char>(word >> 8);
    DSP[6] = static_cast<unsigned char>(Value(panel, DSP_BYTE6));
    SendCommand(FW_WRITE_DSP, DSP_BYTES, DSP);
    return 0;
}

// Sends only bytes 7 and 8. The checks repeat here because the dimming is set only when the page
// opens.
int UpdateDSPExt(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !DspRead || !HasExtension())
        return 0;
    const unsigned char data[2] = {static_cast<unsigned char>(Value(panel, DSP_BYTE7)),
                                   static_cast<unsigned char>(Value(panel, DSP_BYTE8))};
    SendCommand(FW_WRITE_DSP_EXT, 2, data);
    return 0;
}

// Not gated by DspRead. The settle time is written whether or not the block was read.
int SettleTime(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    const unsigned char data[1] = {static_cast<unsigned char>(Value(panel, DSP_SETTLE))};
    SendCommand(FW_WRITE_SETTLE, 1, data);
    return 0;
}

int Done(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        ClosePage(DspPanel);
    return 0;
}

int Axis1_OnOff(int panel, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        AxisOnOff(0, Value(panel, DSP_AXIS1));
    return 0;
}

int Axis2_OnOff(int panel, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        AxisOnOff(1, Value(panel, DSP_AXIS2));
    return 0;
}

int Axis1_SetOffset(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        AxisOffset(0);
    return 0;
}

int Axis2_SetOffset(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        AxisOffset(1);
    return 0;
}

// These names must match the DSP page's callback names in the panel file.
void RegisterDspCallbacks(void) {
    RegisterCtrlCallback("SetDSP", SetDSP);
    RegisterCtrlCallback("UpdateDSP", UpdateDSP);
    RegisterCtrlCallback("UpdateDSPExt", UpdateDSPExt);
    RegisterCtrlCallback("SettleTime", SettleTime);
    RegisterCtrlCallback("Done", Done);
    RegisterCtrlCallback("Axis1_OnOff", Axis1_OnOff);
    RegisterCtrlCallback("Axis2_OnOff", Axis2_OnOff);
    RegisterCtrlCallback("Axis1_SetOffset", Axis1_SetOffset);
    RegisterCtrlCallback("Axis2_SetOffset", Axis2_SetOffset);
}
