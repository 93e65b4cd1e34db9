// The slide handler on the Joystick sheet: its twelve steps taught from the
// axes' positions into controller registers and recalled from them, and
// the save of every register as WRITE lines in a run-list file. A query
// that failed is never written back as a value.
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int STEPS = 12;
constexpr int Z_TABLE_STEP = 4;
constexpr int Z26_STEP = 11;
constexpr int Z_LEVELS = 25; // Z1..Z25

// Step n's registers, each taught from a WHERE of its axis (the register's
// letter), and the MOVE line that recalls them.
struct Step {
    std::vector<const char *> registers;
    const char *move;
};
const Step STEP_TABLE[STEPS] = {
    {{"X1", "Y1", "B1"}, "MOVE X1 Y1 B1"},
    {{"X2", "Y2", "B2"}, "MOVE X2 Y2 B2"},
    {{"Z1"}, "MOVE Z1"},
    {{}, "MOVE Z25"}, // taught as the Z table
    {{"R1"}, "MOVE R1"},
    {{"R0"}, "MOVE R0"},
    {{"R2"}, "MOVE R2"},
    {{"R3"}, "MOVE R3"},
    {{"T1"}, "MOVE T1"},
    {{"T0"}, "MOVE T0"},
    {{}, nullptr}, // Z26: written from and read into the sheet
    {{"X3"}, "MOVE X3"},
};

// The registers the save reads back, in this order, then Z1..Z25.
const char *const SAVED_REGISTERS[] = {"X0",  "Y0",  "B1",  "X1",  "Y1",  "R1",  "R0",  "R2",  "R3",
                                       "Z26", "X99", "Y99", "R99", "Z99", "X98", "Y98", "R98", "Z98"};

constexpr const char *TEACH = "Teach";
constexpr const char *GO = "Go";

// Each step stops at the first line that does not reach the controller
// and tells the user which one, so that a point never seems taught.
bool write_register(const std::string &name, int value, const std::string &untaught) {
    char line[48];
    std::snprintf(line, sizeof line, "WRITE %s=%d", name.c_str(), value);
    return send_step(TEACH, line, untaught);
}

// Teaches one register from the present position of its axis.
bool teach_register(const char *name) {
    char line[16];
    std::snprintf(line, sizeof line, "WHERE %c", name[0]);
    std::string untaught = std::string(name) + " was not taught";
    int position = 0;
    if (Ovrix_Ask(line, &position))
        return write_register(name, position, untaught);
    step_failed(TEACH, line, untaught);
    return false;
}

// Z2..Z24 evenly between Z1 and the Z axis's present level, as Z25 = Z1 +
// 24 d with d truncated toward zero.
void teach_z_table() {
    int bottom = 0, z1 = 0;
    for (auto [line, value] : {std::pair{"WHERE Z", &bottom}, std::pair{"READ Z1", &z1}})
        if (!Ovrix_Ask(line, value)) {
            step_failed(TEACH, line, "the Z table was not taught");
            return;
        }
    int d = (bottom - z1) / (Z_LEVELS - 1);
    for (int i = 1; i < Z_LEVELS; ++i)
        if (!write_register("Z" + std::to_string(i + 1), z1 + d * i,
                            "Z" + std::to_string(i + 1) + " to Z25 were not taught"))
            return;
}

int step_number() {
    int step = 0;
    GetCtrlVal(joystickPanel, JOY_SLIDE_STEP, &step);
    return step;
}

} // namespace

int SlideZ_Teach(int step) {
    if (step < 1 || step > STEPS)
        return 1;
    if (step == Z_TABLE_STEP) {
        teach_z_table();
    } else if (step == Z26_STEP) {
        int z26 = 0;
        GetCtrlVal(joystickPanel, JOY_Z26, &z26);
        write_register("Z26", z26, "Z26 was not taught");
    } else {
        for (const char *name : STEP_TABLE[step - 1].registers)
            if (!teach_register(name))
                break;
    }
    return 1;
}

int SlideZ_Go(int step) {
    if (step < 1 || step > STEPS)
        return 1;
    if (step == Z26_STEP) {
        int z26 = 0;
        if (Ovrix_Ask("READ Z26", &z26))
            SetCtrlVal(joystickPanel, JOY_Z26, z26);
        else
            step_failed(GO, "READ Z26", "Z26 was not read");
        return 1;
    }
    send_step(GO, STEP_TABLE[step - 1].move, "the slide handler did not move");
    return 1;
}

int SlideZ_Store(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        SlideZ_Teach(step_number());
    return 0;
}

int SlideZ_Move(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        SlideZ_Go(step_number());
    return 0;
}

int Macro_Slide_Handler_Save_Setup(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    std::vector<std::string> names(std::begin(SAVED_REGISTERS), std::end(SAVED_REGISTERS));
    for (int z = 1; z <= Z_LEVELS; ++z)
        names.push_back("Z" + std::to_string(z));
    // Every register is read before any line is added: a set-up with a
    // register missing is no set-up to restore.
    std::vector<std::string> lines;
    for (const auto &name : names) {
        int value = 0;
        if (!Ovrix_Ask(("READ " + name + " ").c_str(), &value)) {
            std::string message = "READ " + name + " got no value from the controller: nothing was saved.";
            MessagePopup("Save Setup", message.c_str());
            return 0;
        }
        lines.push_back("WRITE " + name + "=" + std::to_string(value));
    }
    for (const auto &line : lines)
        run_list_append(line.c_str());
    Ovrix_File(1);
    return 0;
}
