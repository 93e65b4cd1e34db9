// The Piezo sheet: the piezo module's output and two stored set-points.
#include "Kyv300.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cstdio>

namespace {

constexpr int PIEZO_MODULE = 11;
constexpr int PIEZO_OUTPUT = '>';
constexpr int CHANNEL_SHIFT = 65536;

// Sends the value of `control`; the frame has no reply, so a busy query
// after it tells whether the module is there to take it.
void send_control(int control, const char *step) {
    if (!frame_step("Piezo", step))
        return;
    int v = 0;
    GetCtrlVal(piezoPanel, control, &v);
    set_piezo_output(0, v);
    if (module_answers(PIEZO_MODULE))
        return;
    char message[128];
    std::snprintf(message, sizeof message, "%s: the piezo module (module %d) gave no answer.", step,
                  PIEZO_MODULE);
    MessagePopup("Piezo", message);
}

void copy_set_point(int to) {
    int v = 0;
    GetCtrlVal(piezoPanel, PIEZO_SET_POINT, &v);
    SetCtrlVal(piezoPanel, to, v);
}

} // namespace

int set_piezo_output(int channel, int value) {
    // The value goes where the count stands, and only its low byte fits
    // there: no data bytes follow.
    put_cmd(PIEZO_MODULE, PIEZO_OUTPUT, (value + channel * CHANNEL_SHIFT) & 0xFF);
    put_end();
    return 1;
}

int Piezo_Control(int, int, int event, void *, int, int) {
    if (event == EVENT_VAL_CHANGED)
        send_control(PIEZO_SET_POINT, "Set-point");
    return 0;
}

int Piezo_Save1(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        copy_set_point(PIEZO_STORED_1);
    return 0;
}

int Piezo_Save2(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        copy_set_point(PIEZO_STORED_2);
    return 0;
}

int Piezo_Go1(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        send_control(PIEZO_STORED_1, "Go 1");
    return 0;
}

int Piezo_Go2(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        send_control(PIEZO_STORED_2, "Go 2");
    return 0;
}
