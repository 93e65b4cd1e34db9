// The damping page: four damping values per axis, saved through the index
// frame and read back through its reply.
#include "filter_damping.h"

#include "filter.h"
#include "filterPanels.h"
#include "filter_pages.h"

#include "cvi-usb.h"
#include "panel/panel.h"

namespace {

enum {
    DAMP_AXIS = 2,
    DAMP_VALUE1 = 3,
    DAMP_VALUE2 = 4,
    DAMP_VALUE4 = 5,
    DAMP_VALUE3 = 6,
};
// The values in their order on the wire.
constexpr int DAMP_VALUES[4] = {DAMP_VALUE1, DAMP_VALUE2, DAMP_VALUE3, DAMP_VALUE4};

// Axes 0..3 save under these indexes; axes 0..2 read under the next one.
constexpr unsigned char IDX_DAMPING_SAVE[4] = {60, 62, 64, 66};
constexpr int DAMPING_READ_AXES = 3;

int Axis(int panel) {
    int axis = -1;
    GetCtrlVal(panel, DAMP_AXIS, &axis);
    return axis;
}

} // namespace

int Damp(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (OpenPage(DampingPanel, PANEL_DAMPING))
        DisplayPanel(DampingPanel);
    return 0;
}

int DampSave(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int axis = Axis(panel);
    if (axis < 0 || axis > 3)
        return 0;
    unsigned char data[5] = {IDX_DAMPING_SAVE[axis]};
    for (int i = 0; i < 4; ++i) {
        int v = 0;
        GetCtrlVal(panel, DAMP_VALUES[i], &v);
        data[1 + i] = static_cast<unsigned char>(v);
    }
    SendCommand(LL_INDEX, 5, data);
    return 0;
}

// Axis 3 has no read index: its save index would store four zeros.
int Refresh(int panel, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int axis = Axis(panel);
    if (axis < 0 || axis >= DAMPING_READ_AXES)
        return 0;
    const unsigned char index = static_cast<unsigned char>(IDX_DAMPING_SAVE[axis] + 1);
    const unsigned char request[5] = {index, 0, 0, 0, 0};
    SendCommand(LL_INDEX, 5, request);
    SendCommand(LL_INDEX_REPLY, 5);
    int echo = QivComRdByte(ComPort);
    if (echo != index) {
        // The rest of a reply to another index is not taken for values.
        if (echo >= 0)
            QivFlushInQ(ComPort);
        return 0;
    }
    int values[4];
    for (int &v : values)
        if ((v = QivComRdByte(ComPort)) < 0)
            return 0; // the controls keep what they showed
    for (int i = 0; i < 4; ++i)
        SetCtrlVal(panel, DAMP_VALUES[i], values[i]);
    return 0;
}

int DampCancel(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        ClosePage(DampingPanel);
    return 0;
}

void RegisterDampingCallbacks(void) {
    RegisterCtrlCallback("Damp", Damp);
    RegisterCtrlCallback("DampSave", DampSave);
    RegisterCtrlCallback("Refresh", Refresh);
    RegisterCtrlCallback("DampCancel", DampCancel);
}
