// Start-up of the workcell program: the panels, the tab sheets, the run
// list named on the command line, the event loop. The controller's port
// opens only when a '*com' line asks for it.
#include "Opsdeck.h"
#include "K3_comm.h"
#include "Kyv300.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <utility>

// Set when the command line names a file; Ovrix_File(3) then loads auto_load_fname at the end of
// start-up.
int auto_load_flag = 0;
std::string auto_load_fname;
// The panel handles stay 0 until their panels load.
int mainPanel = 0, tabCtrl = 0;
int runPanel = 0, setupPanel = 0, joystickPanel = 0, stagePanel = 0, robotPanel = 0, readoutPanel = 0,
    piezoPanel = 0, armPanel = 0, rotationPanel = 0;

namespace {

struct NamedCallback {
    const char *name;
    CtrlCallbackPtr callback;
};

// Registered by name before any panel is loaded, as the panel file binds its controls to these
// names.
const NamedCallback CALLBACKS[] = {
    {"Ovrix_Run_Reset", Ovrix_Run_Reset},
    {"Ovrix_Run_Save", Ovrix_Run_Save},
    {"Ovrix_Run_Load", Ovrix_Run_Load},
    {"Ovrix_Run_Clear", Ovrix_Run_Clear},
    {"Ovrix_Run_Cmds", Ovrix_Run_Cmds},
    {"Ovrix_Run_Input", Ovrix_Run_Input},
    {"Ovrix_Run_Go", Ovrix_Run_Go},
    {"Ovrix_Run_Add", Ovrix_Run_Add},
    {"Ovrix_Run_Ins", Ovrix_Run_Ins},
    {"Ovrix_Run_MoveUp", Ovrix_Run_MoveUp},
    {"Ovrix_Run_MoveDwn", Ovrix_Run_MoveDwn},
    {"Ovrix_Run_Del", Ovrix_Run_Del},
    {"Ovrix_Run_Result", Ovrix_Run_Result},
    {"Ovrix_Quit", Ovrix_Quit},
    {"Ovrix_Start", Ovrix_Start},
    {"Ovrix_Stop", Ovrix_Stop},
    {"Ovrix_Timer", Ovrix_Timer},
    {"Ovrix_Setup_Axis", Ovrix_Setup_Axis},
    {"Ovrix_Setup_Set_Axis", Ovrix_Setup_Set_Axis},
    {"Ovrix_Setup_Save", Ovrix_Setup_Save},
    {"Ovrix_Joy", Ovrix_Joy},
    {"SlideZ_Store", SlideZ_Store},
    {"SlideZ_Move", SlideZ_Move},
    {"Macro_Slide_Handler_Save_Setup", Macro_Slide_Handler_Save_Setup},
    {"Nose_Go", Nose_Go},
    {"Nose_Home", Nose_Home},
    {"Stage_XYStore", Stage_XYStore},
    {"Stage_Getxy", Stage_Getxy},
    {"Macro_Slide_Operate", Macro_Slide_Operate},
    {"Piezo_Control", Piezo_Control},
    {"Piezo_Save1", Piezo_Save1},
    {"Piezo_Save2", Piezo_Save2},
    {"Piezo_Go1", Piezo_Go1},
    {"Piezo_Go2", Piezo_Go2},
    {"Ovrix_Vac", Ovrix_Vac},
    {"Ovrix_Vac_Poll", Ovrix_Vac_Poll},
    {"Ovrix_Robot_Joy", Ovrix_Robot_Joy},
    {"Ovrix_Robot_Goto", Ovrix_Robot_Goto},
    {"Ovrix_Robot_Goto_Tick", Ovrix_Robot_Goto_Tick},
    {"Ovrix_Teach_Teach", Ovrix_Teach_Teach},
    {"Ovrix_Teach_Control_Context", Ovrix_Teach_Control_Context},
    {"DRO_Poll", DRO_Poll},
    {"DRO_Zero_X", DRO_Zero_X},
    {"DRO_Zero_Y", DRO_Zero_Y},
    {"DRO_Zero_Z", DRO_Zero_Z},
    {"DRO_Power", DRO_Power},
    {"Test_Zero_Cmd", Test_Zero_Cmd},
    {"Test_Reset_Cmd", Test_Reset_Cmd},
    {"Test_Read_Cmd", Test_Read_Cmd},
    {"Test_Auto_Sw", Test_Auto_Sw},
    {"Test_Timer", Test_Timer},
    {"Ovrix_Comm_Config", Ovrix_Comm_Config},
    {"CloseConfigCallback", CloseConfigCallback},
    {"ErrorCallBack", ErrorCallBack},
    {"ReadCallBack", ReadCallBack},
    {"StatusCallBack", StatusCallBack},
    {"InputQCallBack", InputQCallBack},
    {"QuitCallBack", QuitCallBack},
    {"Robot_Scara_Compute", Robot_Scara_Compute},
    {"Robot_Scara_Make_List", Robot_Scara_Make_List},
    {"Scara_Robot_Arm_Add_Move", Scara_Robot_Arm_Add_Move},
    {"Scara_Robot_Motors_Off", Scara_Robot_Motors_Off},
    {"Scara_Robot_Motors_On", Scara_Robot_Motors_On},
    {"Scara_Robot_Zero_Arms", Scara_Robot_Zero_Arms},
};

// The && chain stops at the first sheet that fails, so the sheets after it are never loaded; each
// call's list of panel and handle pairs ends with 0, and a negative result is a failure.
bool load_sheets() {
    // The sheets join row 1 in this order: Run, Setup, Joystick, Stage,
    // Robot, read-out, Piezo, arm.
    return EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_RUN, &runPanel, PANEL_SETUP,
                              &setupPanel, 0) >= 0 &&
           EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_JOYSTICK, &joystickPanel, PANEL_STAGE,
                              &stagePanel, 0) >= 0 &&
           EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_ROBOT, &robotPanel, 0) >= 0 &&
           EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_READOUT, &readoutPanel, 0) >= 0 &&
           EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_PIEZO, &piezoPanel, 0) >= 0 &&
           EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_ARM, &armPanel, 0) >= 0 &&
           EasyTab_LoadPanels(mainPanel, tabCtrl, 1, OPSDECK_UIR, PANEL_ROTATION, &rotationPanel, 0) >= 0;
}

// The displays of values read from the controller show none until one is
// read.
void show_nothing_read() {
    // The array copies the panel handles at the moment this runs, so it must follow load_sheets,
    // which sets them.
    const std::pair<int, int> DISPLAYS[] = {{setupPanel, SETUP_SPEED}, {setupPanel, SETUP_ACCEL},
                                            {readoutPanel, READOUT_X}, {readoutPanel, READOUT_Y},
                                            {readoutPanel, READOUT_Z}, {rotationPanel, ROTATION_B_CHANGE}};
    for (auto [panel, control] : DISPLAYS)
        SetCtrlAttribute(panel, control, ATTR_VALUE_UNKNOWN, 1);
}

} // namespace

// Each step needs the one before it: the runtime before any panel call, the callbacks before
// LoadPanel, mainPanel before its tab control and the sheets on it, and all of them before the
// file named on the command line is loaded. Any failure returns false at once and leaves the rest
// undone.
bool Ovrix_Start_Up(int argc, char *argv[]) {
    if (InitPanelRunTime(argc, argv) < 0)
        return false;
    // Capture-free lambdas convert to the plain function pointers the link expects, so its popups
    // go to MessagePopup and its traces to DebugPrintf.
    kyv_popup = [](const char *title, const char *message) { MessagePopup(title, message); };
    kyv_trace = [](const char *text) { DebugPrintf("%s", text); };
    for (const auto &c : CALLBACKS)
        RegisterCtrlCallback(c.name, c.callback);
    mainPanel = LoadPanel(0, OPSDECK_UIR, PANEL_MAIN);
    if (mainPanel < 0)
        return false;
    // Only argv[1] is used; any further arguments are ignored.
    if (argc > 1) {
        auto_load_fname = argv[1];
        auto_load_flag = 1;
    }
    // A negative handle is a failure, checked before load_sheets uses tabCtrl.
    tabCtrl = EasyTab_ConvertFromCanvas(mainPanel, MAIN_TABS);
    if (tabCtrl < 0 || !load_sheets())
        return false;
    show_nothing_read();
    InstallPopup(mainPanel);
    DisplayPanel(mainPanel);
    // Reached only once every panel has loaded, so the file is never read into a program that
    // failed to start.
    if (auto_load_flag)
        Ovrix_File(3);
    return true;
}

int opsdeck_main(int argc, char *argv[]) {
    if (!Ovrix_Start_Up(argc, argv))
        return -1;
    // Returns when the event loop ends; the port is closed only after that, and a failed start-up
    // returns -1 without reaching system_close.
    RunUserInterface();
    system_close();
    return 0;
}
