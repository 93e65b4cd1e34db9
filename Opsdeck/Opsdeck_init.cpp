// Opening the link and discovering the modules: the probe, the mute-mode
// prompt, the scan of addresses 0 to 31, the firmware question and the
// tabs of the machine parts whose modules are missing.
#include "Kyv300.h"
#include "Opsdeck.h"
#include "OpsdeckPanels.h"

#include "panel/panel.h"
#include "panel/rs232.h"

#include <cstring>

int run_mode = RUN_MODE_CLOSED;
int k3rom_mode = 0;
ModuleRecord module[MODULE_ADDRESSES] = {};
char recv_buff[81] = "";

namespace {

constexpr int VERSION_LINE_MAX = 80;

// An address whose busy query goes unanswered is an empty one while the
// interface still answers for itself (its status register, at once); once
// the interface is silent too, the controller is, and every address left
// would only wait out its time-out with the window frozen.
bool controller_silent() {
    if (!QIV_error)
        return false;
    read_status_register();
    return QIV_error != 0;
}

// Scans addresses 0 to 31; false when the controller fell silent during the
// scan, which then ends there with no module held (as for a controller that
// never answered, the modules found before the silence are not there).
bool scan_modules() {
    for (int m = 0; m < MODULE_ADDRESSES; ++m) {
        ModuleRecord &r = module[m];
        r.present = 0;
        if (testbusy(m) == 0) {
            readid(m, r.id);
            if (!controller_silent()) {
                r.present = 1;
                readversion(m, r.version);
                r.type = std::strstr(r.id, "VRAKU") ? 2 : std::strstr(r.id, "VRAK") ? 1 : 3;
                continue;
            }
        } else if (!controller_silent()) {
            continue;
        }
        for (ModuleRecord &found : module)
            found.present = 0;
        return false;
    }
    return true;
}

bool all_present(std::initializer_list<int> addresses) {
    for (int a : addresses)
        if (!module[a].present)
            return false;
    return true;
}

// A tab is dimmed while its modules are missing, and usable again once a
// later scan finds them.
void dim_tab(int sheet, bool dimmed) {
    EasyTab_SetTabAttribute(mainPanel, tabCtrl, sheet, ATTR_EASY_TAB_DIMMED, dimmed ? 1 : 0);
}

} // namespace

int Ovrix_Init(int port) {
    run_mode = RUN_MODE_ONLINE;
    link_lost_error = 0;
    bool answered = system_ok(port) == 1;
    if (answered) {
        K3_binary_mode();
        answered = scan_modules();
        K3_ascii_mode();
        // A controller that fell silent during the scan is told as one that
        // never answered; its version line would not come either.
        if (!answered)
            MessagePopup("Com Error", GetRS232ErrorString(RS232_ERR_TIMEOUT));
    }
    if (!answered)
        run_mode = ConfirmPopup("Run Mode",
                                "Failure to communicate with KYV 302 controller\n Continue in mute mode ?");
    if (run_mode == RUN_MODE_ONLINE) {
        put_high_level("Ver\r");
        get_high_level(recv_buff, VERSION_LINE_MAX);
        k3rom_mode = std::strstr(recv_buff, "MULTI") ? 1 : 0;
        if (k3rom_mode)
            DebugPrintf("K3ROM mode ...\n");
    }
    dim_tab(robotPanel, !all_present({4, 5, 6, 7}));
    dim_tab(piezoPanel, !all_present({11}));
    dim_tab(readoutPanel, !all_present({1, 2}));
    dim_tab(rotationPanel, !all_present({1, 2, 3}));
    for (int c = READOUT_DIM_FIRST; c <= READOUT_DIM_LAST; ++c)
        SetCtrlAttribute(readoutPanel, c, ATTR_DIMMED, 1);
    SetCtrlAttribute(robotPanel, ROBOT_SLOT_B, ATTR_VISIBLE, 1);
    SetCtrlAttribute(robotPanel, ROBOT_SLOT_A, ATTR_VISIBLE, 0);
    return run_mode;
}
