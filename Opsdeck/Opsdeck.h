// The workcell program's state and its run-list engine: start-up and
// module discovery, the line dispatcher, the executor and the Run sheet.
// The program keeps the shape of a panel program: global state, callbacks
// bound by name from the panel file, one event loop.
#pragma once

#include "cmd_parse.h"

#include <string>

// ---------------------------------------------------------------- link state

// run_mode: 2 online; 3 closed; anything else mute (the port may be open,
// nothing waits for the controller).
enum { RUN_MODE_ONLINE = 2, RUN_MODE_CLOSED = 3 };
extern int run_mode;
extern int k3rom_mode; // the controller runs the multi-task firmware

enum { MODULE_ADDRESSES = 32 };
struct ModuleRecord {
    char id[7];       // the identity reply and a NUL
    char version[33]; // "%3.1f %02d/%02d/%02d "
    int type;         // 1 VRAK, 2 VRAKU, 3 any other module that answered, 0 never found
    int present;      // answered idle at the last scan
};
extern ModuleRecord module[MODULE_ADDRESSES];

// Reply buffer of the version question and of ASCII lines (80 characters
// of the version line and a NUL).
extern char recv_buff[81];

extern int auto_load_flag;
extern std::string auto_load_fname; // the whole name, however long

// Panel handles.
extern int mainPanel, tabCtrl;
extern int runPanel, setupPanel, joystickPanel, stagePanel, robotPanel, readoutPanel, piezoPanel, armPanel,
    rotationPanel;

// ---------------------------------------------------------------- dispatcher

// Kinds of line, as the executor waits for them.
enum {
    LINE_ASCII = 0,
    LINE_LOW_LEVEL = 1,
    LINE_SEQUENCE = 2,
    LINE_KEYWORD = 3,
    LINE_TERMINAL = 4,
    LINE_SLIDE_SEQUENCE = 5,
};

struct ExecRecord {
    char cmd[RUN_LINE_MAX + 1];
    int type;
    int state;
    int module;
    int line;
    int task;
};
extern ExecRecord exec_data;

// 1 when the last ASCII line got a ":N" reply (or a slide-loader poll an error).
extern int Ovrix_Error;
// What the last line sent online got back, beside Ovrix_Error, so a caller
// can tell a query that failed from a real -1. REPLY_LOST: the line was for
// the controller and did not go out, as the link was lost (Ovrix_Link_Lost).
enum { REPLY_NONE = 0, REPLY_ACCEPTED = 1, REPLY_REFUSED = 2, REPLY_LOST = 3 };
extern int Ovrix_Reply_Status;
// Whether a line or query with that REPLY_* came to nothing that the user
// should hear of: lost, or sent online and not answered.
bool no_answer(int status);

// The failure of the port (RS232_ERR_IO: the controller's end hung up or
// its device went away) that closed the link; 0 unless the link was lost
// and has not been opened since.
extern int link_lost_error;
// Closes the link as '*close' does: the modules gone, the LED labelled
// CLOSED, the mode closed.
void Ovrix_Close_Link(void);
// Whether the link was lost. A port that failed while online is closed
// first (Ovrix_Close_Link) and a run stops, so that nothing goes on as if
// the controller were there.
bool Ovrix_Link_Lost(void);

// Sends one run-list line by its first character ('!' frame, '$' terminal
// text, '*' keyword, else an ASCII command); lines longer than
// RUN_LINE_MAX are cut. Returns the ASCII reply's value (or -1), 1 for a
// handled '!', '$' or '*' line, -1 for a malformed '!' line or an unknown
// keyword, 0 for an ASCII or '!' line while not online.
int Ovrix_Send_Cmd(const char *line);
int Ovrix_Send_Lowlevel(char *text);
int Ovrix_Send_Terminal(char *text);
int Ovrix_Script_Control(char *text);
// An ASCII query for the program's own timer-driven polls: sent and shown
// as Ovrix_Send_Cmd sends it, but it leaves the executor's record,
// Ovrix_Error and the input box alone. *status (and Ovrix_Reply_Status)
// gets REPLY_*.
int Ovrix_Query(const char *line, int *status);
// Sends "READ I" (the vacuum inputs) as a run-list line; returns 1.
int Ovrix_Vac_Status(void);

// The link LED (lit in the colour of the kind of line sent) and the Run
// sheet's status text.
void link_led(int colour, int on);
void link_led_off(void);
void show_status(const char *text);

// ---------------------------------------------------------------- executor

enum { RUN_TICK = 1, RUN_STOP = 2, RUN_RESET_LIST = 3, RUN_NOTHING = 4, RUN_START = 5 };
int run_ctrl(int code, int arg);
void cmd_execute(void);
// 0 done, 1 busy (also when no reply came), -1 error; task -1 asks for the
// general status. *answered, when given, is false when no reply came.
int K3rom_Seq_Status_Cmd(int task, bool *answered = nullptr);
int Slide_Seq_Status_Cmd(bool *answered = nullptr);
// Tells the user that a sequence failed.
void seq_status_popup(void);
// A timer's poll got no reply and its caller has turned it off: tells the
// user so, once, and how to turn it on again (`restart`); after a lost link,
// that it was lost and how to open it again.
void poll_stopped(const char *title, const char *poll, const char *restart);
// What poll_stopped says: "No reply from the controller: the goto has
// stopped." and `restart` (when given) on a line of its own, or the lost
// link's text.
std::string stopped_text(const char *what, const char *restart);

// ---------------------------------------------------------------- start-up and files

// Opens and probes COM`port`, scans the modules and dims the tabs of the
// machine parts that are missing; returns the new run_mode.
int Ovrix_Init(int port);
// 1 save, 2 load, 3 load the command-line file; returns 1.
int Ovrix_File(int mode);
// Reads a run-list file into the run list (emptied first unless
// `append`); false, with nothing changed, when the file cannot be read or
// is no run-list file (`why` says why).
bool load_run_list(const char *path, bool append, std::string &why);
// Tells the user, in the "Load File" popup, that the run list was not
// loaded from `path` and why; `after` follows the reason.
void run_list_not_loaded(const char *path, const std::string &why, const char *after = "");
// Appends a line to the run list, as the Add button does.
void run_list_append(const char *line);
// The number of run-list lines, and the text of one (empty when there is
// no such line).
int run_list_count(void);
std::string run_list_line(int index);

// Registers the program's callbacks, loads its panels and shows them;
// false when the panel file could not be loaded.
bool Ovrix_Start_Up(int argc, char *argv[]);
// The whole program: start-up, the event loop, the port closed at the end.
int opsdeck_main(int argc, char *argv[]);

// Panel callbacks.
#define OPSDECK_CALLBACK(name)                                                                               \
    int name(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
OPSDECK_CALLBACK(Ovrix_Run_Reset);
OPSDECK_CALLBACK(Ovrix_Run_Save);
OPSDECK_CALLBACK(Ovrix_Run_Load);
OPSDECK_CALLBACK(Ovrix_Run_Clear);
OPSDECK_CALLBACK(Ovrix_Run_Cmds);
OPSDECK_CALLBACK(Ovrix_Run_Input);
OPSDECK_CALLBACK(Ovrix_Run_Go);
OPSDECK_CALLBACK(Ovrix_Run_Add);
OPSDECK_CALLBACK(Ovrix_Run_Ins);
OPSDECK_CALLBACK(Ovrix_Run_MoveUp);
OPSDECK_CALLBACK(Ovrix_Run_MoveDwn);
OPSDECK_CALLBACK(Ovrix_Run_Del);
OPSDECK_CALLBACK(Ovrix_Run_Result);
OPSDECK_CALLBACK(Ovrix_Quit);
OPSDECK_CALLBACK(Ovrix_Start);
OPSDECK_CALLBACK(Ovrix_Stop);
OPSDECK_CALLBACK(Ovrix_Timer);
