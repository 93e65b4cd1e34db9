// Keyword lines ('*'): the run-list script.
#include "Kyv300.h"
#include "OpsDeckMacro.h"
#include "Opsdeck.h"
#include "OpsdeckPanels.h"

#include "panel/panel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double BEEP_GAP = 0.25;

// A run-list file for '*chain': loaded into an emptied list, then the run
// starts at its first line. A file that cannot be read changes nothing in
// the list, and the run stops there with a message rather than run on
// into lines the chain was meant to replace.
void chain(const char *name) {
    std::string why = "the line names no file";
    if (name && load_run_list(name, false, why)) {
        run_ctrl(RUN_RESET_LIST, 0);
        run_ctrl(RUN_START, 0);
        return;
    }
    run_ctrl(RUN_STOP, 0);
    run_list_not_loaded(name ? name : "*chain", why, "\nThe run has stopped.");
}

void sleep_for(const char *arg) {
    double seconds = arg ? std::atof(arg) : 1.0;
    // Nothing to wait for a negative, NaN or endless time.
    if (std::isfinite(seconds) && seconds > 0)
        Delay(seconds);
}

void beep(const char *arg) {
    if (!arg) {
        Beep();
        return;
    }
    for (long n = std::atol(arg); n > 0; --n) {
        Delay(BEEP_GAP);
        Beep();
    }
}

void open_link(const char *arg) {
    if (!arg || run_mode == RUN_MODE_ONLINE)
        return;
    char label[RUN_LINE_MAX + 8];
    std::snprintf(label, sizeof label, "COM:%s", arg);
    SetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_LABEL_TEXT, label);
    system_close();
    Ovrix_Init(std::atoi(arg));
}

} // namespace

int Ovrix_Script_Control(char *text) {
    SetCtrlAttribute(mainPanel, MAIN_LINK_LED, ATTR_ON_COLOR, VAL_YELLOW);
    exec_data.type = LINE_KEYWORD;
    char *words[SCRIPT_MAX_WORDS + 1];
    int n = Control_Cmd_String_Parse(text, words);
    const char *arg = n > 2 ? words[1] : nullptr;
    int code = n > 1 ? look_up(words[0]) : 0;
    char status[RUN_LINE_MAX + 16];
    switch (code) {
    case 0:
        return -1;
    case KW_PRINT:
        show_status("Print");
        break;
    case KW_GOTO:
        StdioPrintf("goto command\n");
        break;
    case KW_CHAIN:
        chain(arg);
        break;
    case KW_LABEL:
        std::snprintf(status, sizeof status, "LABEL: %s ", arg ? arg : "");
        show_status(status);
        break;
    case KW_BEEP:
        beep(arg);
        break;
    case KW_SLEEP:
        sleep_for(arg);
        break;
    case KW_COM:
        open_link(arg);
        break;
    case KW_END:
        run_ctrl(RUN_STOP, 0);
        break;
    case KW_CLOSE:
        if (run_mode == RUN_MODE_ONLINE)
            Ovrix_Close_Link();
        break;
    default: // input, if, then, for, next, to, return, rem, time, init
        break;
    }
    if (k3rom_mode)
        K3_binary_mode();
    link_led_off();
    return 1;
}
