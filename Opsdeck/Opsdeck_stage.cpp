// The Stage sheet: the nosepiece, the X/Y stage position read from its
// motors and stored as a MOVE line, and the slide loader's lines.
#include "K3_vrak.h"
#include "Kyv300.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cstdio>
#include <utility>

namespace {

constexpr int NOSE_GO = 39;
constexpr int NOSE_HOME = 38;
constexpr int STAGE_X_MODULE = 1, STAGE_Y_MODULE = 2;
constexpr int LAST_SLOT = 25;

int value_of(int control) {
    int v = 0;
    GetCtrlVal(stagePanel, control, &v);
    return v;
}

// Appends a line to the run list and sends it.
void append_and_send(const char *line) {
    run_list_append(line);
    Ovrix_Send_Cmd(line);
}

} // namespace

int slide_toggle = 1;

int Nose_Go(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char line[48];
    std::snprintf(line, sizeof line, "!%d %d 1 %d", value_of(STAGE_NOSE_MODULE), NOSE_GO,
                  value_of(STAGE_NOSE_POSITION));
    append_and_send(line);
    return 0;
}

int Nose_Home(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char line[32];
    std::snprintf(line, sizeof line, "!%d %d", value_of(STAGE_NOSE_MODULE), NOSE_HOME);
    append_and_send(line);
    return 0;
}

int Stage_XYStore(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char line[48];
    std::snprintf(line, sizeof line, "MOVE X=%d Y=%d ", value_of(STAGE_X), value_of(STAGE_Y));
    run_list_append(line);
    return 0;
}

int Stage_Getxy(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // A position that did not come leaves its field as it was, so that
    // Store XY cannot make a MOVE of it.
    for (auto [module, control] : {std::pair{STAGE_X_MODULE, STAGE_X}, std::pair{STAGE_Y_MODULE, STAGE_Y}}) {
        int position = 0;
        motor_cmd(module, MOT_READ_POSITION_OP, &position);
        if (!QIV_error)
            SetCtrlVal(stagePanel, control, position);
    }
    return 0;
}

int Macro_Slide_Operate(int, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char line[48];
    int slot = value_of(STAGE_SLOT);
    if (control == STAGE_UNLOAD) {
        run_list_append("SLUNLOAD ");
        slide_toggle = 0;
    } else if (control == STAGE_PUT_GET && slide_toggle == 1) {
        std::snprintf(line, sizeof line, "SLGET %d %d", value_of(STAGE_SLIDE_FIRST), slot);
        run_list_append(line);
        slide_toggle = 0;
    } else if (control == STAGE_PUT_GET) {
        std::snprintf(line, sizeof line, "SLPUT %d %d", value_of(STAGE_SLIDE_FIRST), slot);
        run_list_append(line);
        slide_toggle = 1;
        if (slot < LAST_SLOT)
            SetCtrlVal(stagePanel, STAGE_SLOT, slot + 1);
    }
    SetCtrlAttribute(stagePanel, STAGE_PUT_GET, ATTR_LABEL_TEXT, slide_toggle == 1 ? "GET" : "PUT");
    return 0;
}
