// The controller link of the workcell program: one serial port, binary
// frames to single modules, the interface's escapes, ASCII command lines
// and their replies, and the busy, identity and version questions.
//
// Every routine runs on the user-interface thread and returns when its
// reply came or its deadline passed; waits block on the port (never spin)
// and their deadlines run on a monotonic millisecond clock. Reply buffers
// are emptied before each read, so a reply that did not come is never an
// earlier one read again.
#pragma once

#include "Kyv300_replies.h"

#include "QIVCOM/core/LowLevelCommand.h"

// Where the link shows its popups ("Error", "Com Error") and writes its
// traces: the program points these at its popup and debug output. Unset,
// nothing is shown or traced.
extern void (*kyv_popup)(const char *title, const char *message);
extern void (*kyv_trace)(const char *text);

// Link state.
extern int c_port;        // the port every routine uses
extern char deviceID[12]; // "COM%d"
extern int set_port, set_baud, set_parity, set_stop;
extern int QIV_error; // 1 when the last readdata or read_n ran out of time
// The frame last started: module, command, count (-1 none), value.
extern int macro_buff[4];

// How long the link waits, in seconds: for the probe byte and a busy byte
// (port), an ASCII reply line (line), a frame's reply value (value) and an
// identity record (record). A bench with a slow controller, or a test that
// wants a silent controller found out at once, sets them.
struct KyvTimeouts {
    double port = 5.0;
    double line = 3.0;
    double value = 0.5;
    double record = 5.0;
};
extern KyvTimeouts kyv_timeouts;

// Escapes of the interface (ESC_PREFIX and a second byte) besides the two
// mode switches.
enum {
    ESC_TERMINAL_MODE = 'E',
    ESC_RESET_EMO = '.',
    ESC_RESET_SYSTEM = 0x18,
    ESC_MARKING = 'M',
    ESC_GO_PREFIX = 'P',
    ESC_JOYSTICK_BUTTONS = 'K',
    ESC_READ_STATUS = 's',
    ESC_WRITE_STATUS = 'S',
};

// Opens COM`port` and probes the controller: 1 answered, 0 answered with
// another byte, -1 port missing or no answer (after its popup).
int system_ok(int port);
// Opens and configures the port: 1 opened (or failed otherwise than by a
// missing port), 0 missing (after the "Comport Not Available" popup).
int K3_init(int port, const char *name, int baud, int parity, int stop);
void system_close(void);
// The failure that ended the port's line since it was opened: RS232_ERR_IO
// once the controller's end hung up or the device went away (every later
// write and read fails at once); 0 while the line works, and again once
// the port is closed. A time-out is no failure of the line.
int link_failure(void);

// A frame: put_cmd, zero or more writedata, put_end; then the reply.
void put_cmd(int module, int command, int count);
// The n low bytes of value, least significant first; bytes beyond the
// fourth are 0.
void writedata(int value, int n);
void put_end(void);
// An n-byte reply within 0.5 s: its value (sign of bit 23), 0 on time-out.
// Bytes beyond the fourth are read and dropped.
int readdata(int n);
// n bytes (at most 10 kept; more are read and dropped) within 5 s into
// `buffer`, which is emptied first.
void read_n(int n, unsigned char *buffer);

// 0 idle, 1 busy or no answer, -1 port error.
int testbusy(int module);
// The six identity bytes and a NUL.
void readid(int module, char text[7]);
// "%3.1f %02d/%02d/%02d " of an idle module (at least 22 bytes); the text
// stays as it was when the module is not idle or its record did not come.
void readversion(int module, char *text);

// The joystick button (0 none), -48 when the interface did not answer.
int read_joystick_buttons(void);
// The interface's status register byte.
int read_status_register(void);
// Sets one bit (0..7) of the status register and returns the byte written;
// -1 and nothing written for another bit or when the register could not
// be read.
int write_status_registers(int bit);
void K3_binary_mode(void);
void K3_ascii_mode(void);
void K3_terminal_mode(int on);
void K3_reset_emo(void);
void K3_reset_system(void);
void K3_marking(int n);

// ASCII lines: the caller puts the CR in the text.
int put_high_level(const char *text);
int send_to_K8(int port, const char *text);
// One reply line of at most n characters up to (not including) its LF,
// within 3.0 s, into `buffer` (n + 1 bytes), which is emptied first; a
// longer line is cut and the rest of it dropped. Returns the count read.
int get_high_level(char *buffer, int n);
// "STATUS \r" and one reply byte: 0 when it is 'N', else 1. *answered,
// when given, is false when no byte came.
int high_level_busy(bool *answered = nullptr);

// Facilities no path of the program calls (their tests are their callers).
// The ":A %d" number of a reply within 5.0 s (its second character not
// 'N'), 0 when none.
int ask_high_level(const char *text);
// Waits up to 30 ms for any byte and takes it: 1, or 0 when none came.
int wait_for_cr(void);
// op 1: the joystick button as read_joystick_buttons; other ops 0.
int interface_cmd(int unused, int op);
// The frame recorder: 1 record macro_buff, 2 replay one when the module
// last addressed is idle, 3 drop the last, 4 clear. Returns 1.
int macro_cmd(int op);
enum { MACRO_LIST_SIZE = 1024 };
extern int macro_list[MACRO_LIST_SIZE][4];
extern int macro_cnt, macro_ptr;
