// The Stage sheet: the nosepiece, the X/Y stage position read from its
// motors and stored as a MOVE line, and the slide loader's lines.
#include "K3_vrak.h"
#include "Kyv300.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

// The X and Y fields and their modules. A field that a failed read left
// behind shows no position and is never stored.
struct StageAxis {
    const char *name;
    int module;
    int control;
};
constexpr StageAxis STAGE_AXES[] = {{"X", STAGE_X_MODULE, STAGE_X}, {"Y", STAGE_Y_MODULE, STAGE_Y}};

bool known(const StageAxis &axis) {
    int unknown = 0;
    GetCtrlAttribute(stagePanel, axis.control, ATTR_VALUE_UNKNOWN, &unknown);
    return !unknown;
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
    std::vector<std::string> unknown;
    for (const StageAxis &axis : STAGE_AXES)
        if (!known(axis))
            unknown.push_back(axis.name);
    if (!unknown.empty()) {
        std::string message =
            unknown.size() == 1 ? unknown[0] + " was" : unknown[0] + " and " + unknown[1] + " were";
        message += " not read from the controller: nothing was added to the run list.";
        MessagePopup("Store XY", message.c_str());
        return 0;
    }
    char line[48];
    std::snprintf(line, sizeof line, "MOVE X=%d Y=%d ", value_of(STAGE_X), value_of(STAGE_Y));
    run_list_append(line);
    return 0;
}

int Stage_Getxy(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT || !frame_step("Get XY", "Get XY"))
        return 0;
    // A position that did not come leaves its field unknown, and the axis
    // after it is not asked (one time-out is wait enough).
    for (size_t i = 0; i < std::size(STAGE_AXES); ++i) {
        const StageAxis &axis = STAGE_AXES[i];
        int position = 0;
        motor_cmd(axis.module, MOT_READ_POSITION_OP, &position);
        if (QIV_error) {
            for (size_t j = i; j < std::size(STAGE_AXES); ++j)
                SetCtrlAttribute(stagePanel, STAGE_AXES[j].control, ATTR_VALUE_UNKNOWN, 1);
            char message[128];
            std::snprintf(message, sizeof message, "The %s position got no answer from module %d.", axis.name,
                          axis.module);
            MessagePopup("Get XY", message);
            return 0;
        }
        SetCtrlVal(stagePanel, axis.control, position);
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
