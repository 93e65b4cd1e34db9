// The panel run-time: the C-style interface of the three panel programs
// (the workcell program, the filter test and the joystick test). A program
// loads panels from panel files, binds its callbacks to their controls by
// name, reads and writes control values, shows popups and runs one event
// loop; all of it on the one user-interface thread.
//
// Handles, codes and rules (the contract every function below keeps):
// - Panel handles are positive and never reused within a run. A call on an
//   unknown or discarded handle returns UIE_BAD_PANEL_HANDLE and changes
//   nothing; a control id that the panel does not have returns
//   UIE_BAD_CONTROL; an attribute that the control does not have returns
//   UIE_BAD_ATTRIBUTE; an index outside the list returns
//   UIE_INDEX_OUT_OF_RANGE. Every negative result leaves everything as it was.
// - Success is 0 unless a function says otherwise.
// - Events reach callbacks only when the user causes them: a value, index,
//   item or attribute set by the program never calls a callback, and no
//   call of the program runs one inside itself (apart from the loop calls
//   RunUserInterface, ProcessSystemEvents and GetUserEvent). A value typed
//   but not yet entered into a field that a program call hides, discards
//   or covers with a popup, or that has the focus at QuitUserInterface, is
//   taken silently: it becomes the field's value without an event.
// - A numeric field takes what the user typed into it on Enter, an arrow or
//   the focus leaving it for another control or window; a pop-up menu or
//   list opening over it (its context menu, a ring's list) takes nothing
//   and raises no event: the value waits for the focus to really leave, so
//   no callback and no box runs inside Qt's opening of a popup.
// - The events delivered are EVENT_COMMIT, EVENT_VAL_CHANGED, EVENT_LEFT_CLICK
//   (a single click: the second click of a double click is none),
//   EVENT_RIGHT_CLICK and EVENT_TIMER_TICK; no others.
//   * Command buttons: EVENT_LEFT_CLICK on press, EVENT_COMMIT on release.
//   * Numeric controls: the user's value is taken when the user presses Enter,
//     an arrow (key or button) or leaves the field, never on each keystroke;
//     when it differs from the value taken before, EVENT_VAL_CHANGED then
//     EVENT_COMMIT follow. A value left as it was reports nothing.
//   * String controls: on Enter, EVENT_VAL_CHANGED (when the text changed)
//     and EVENT_COMMIT. Text boxes report nothing but clicks.
//   * Toggles, switches, rings: EVENT_VAL_CHANGED then EVENT_COMMIT on each
//     change by the user.
//   * List boxes: a left click arrives AFTER the current index has moved to
//     the line clicked, so a callback reads the clicked line as current.
//     Moving the current index (click or arrow key) gives EVENT_VAL_CHANGED;
//     Enter or a double click gives EVENT_COMMIT; ticking a check box of a
//     checked list gives EVENT_VAL_CHANGED.
//   * Every control: EVENT_LEFT_CLICK and EVENT_RIGHT_CLICK on mouse press,
//     eventData1 = vertical and eventData2 = horizontal position in the
//     panel. Other events carry 0 in both.
// - Control modes (the panel file's mode attribute; commit when not given):
//   * commit: the control acts when the user operates it; it reports every
//     event listed above, EVENT_COMMIT included.
//   * value: the user sets its value but does not commit it: the control
//     reports everything above except EVENT_COMMIT (its EVENT_VAL_CHANGED
//     and clicks still reach its callback), so it never ends a GetUserEvent
//     wait; the program reads the value when it needs it. A page that waits
//     for "the next commit" stays open while the user changes such controls.
//   * indicator: shows a value the program sets and takes no input: no
//     focus, no keys, no clicks, and no event ever reaches its callback. It
//     is drawn as a read-out (a field without arrows on the panel's ground),
//     not as a dimmed control; ATTR_DIMMED still dims it.
// - Timer ticks (the one rule): a timer control's tick is delivered only
//   from RunUserInterface, ProcessSystemEvents and GetUserEvent; never while
//   a popup (message, confirm, generic, prompt, file selection), Delay or a
//   blocking serial or TCP wait runs; never inside the same timer's own
//   callback. Ticks held back merge: a timer gets at most one late tick.
//   A panel installed with InstallPopup is a panel, not a popup: its timers
//   tick. An interval of 0 or less runs at the shortest period (1 ms).
// - A program may call exit() at any time, inside a callback or before the
//   loop runs; the process then ends cleanly.
//
// Panel files: text files of our own, one per panel file of the program
// ("filter.uir"), found next to the executable or in the program's data
// folder of the source tree, by name without regard to case. The format:
//
//     # a comment; blank lines are ignored
//     panel 5 title="Filter Wheel"
//       button 16 row=0 col=1 label="10" callback=Main10 color=0xC0C0C0
//       numeric 4 row=1 col=0 label="Moves" type=int min=0 max=999999 callback=Main_Hobbs
//       ring 5 row=2 col=0 label="Axis" type=int callback=Ovrix_Setup_Axis
//         item " " 0
//         item "X" 1
//       timer 47 interval=0.25 enabled=0 callback=ticker
//     end
//
// One "panel <id>" ... "end" block per panel; inside it one line per control,
// "<kind> <id>" and attributes name=value; "item <label> [value]" lines add
// items to the ring or list above them. Values are integers (decimal or 0x
// hexadecimal, with a sign), reals, quoted strings (escapes \" \\ \n \t) or
// bare words (callback names, types). Panel and control ids are 1..32767 and
// unique within their panel. Kinds and their attributes:
//
//   every control    row, col, rowspan, colspan (its cell in the panel's
//                    grid, which sizes itself from the font), label,
//                    callback, dimmed (0/1), visible (0/1),
//                    mode=commit|value|indicator (see Control modes above)
//   numeric          type=int|double, min, max, inc, value, precision (double
//                    digits), format=decimal|hex (int), width (characters)
//   string           value, maxlen (characters; also cuts text the program
//                    sets), width
//   textbox          value, lines, width (multi-line text)
//   text             a text message: label is the text shown
//   button           label, color (0xRRGGBB)
//   toggle, switch   value (0/1); a toggle is a button that stays down
//   led              value (0/1), on_color, off_color
//   ring             type=int|double|string, value (the index); items
//   list, checklist  type=int|double|string, lines, width; items (a
//                    checklist item is "item <label> [value] checked=1")
//   canvas           lines, width (the place a tab control is made in)
//   timer            interval (seconds), enabled (0/1); not shown
//
// A malformed file fails LoadPanel with UIE_BAD_FILE_FORMAT and a message
// naming the file and the line (LastPanelError); a callback name that the
// program has not registered fails it with UIE_CALLBACK_NOT_REGISTERED
// naming the callback.
#pragma once

#include <stddef.h>

// ---------------------------------------------------------------- codes

enum {
    UIE_NO_ERROR = 0,
    UIE_FILE_NOT_FOUND = -10,          // no panel file of that name
    UIE_BAD_FILE_FORMAT = -11,         // the panel file is malformed
    UIE_PANEL_NOT_FOUND = -12,         // the file has no panel of that id
    UIE_CALLBACK_NOT_REGISTERED = -13, // the file names a callback the program did not register
    UIE_BAD_PANEL_HANDLE = -20,        // unknown or discarded panel handle
    UIE_BAD_CONTROL = -21,             // the panel has no control of that id
    UIE_BAD_ATTRIBUTE = -22,           // the control or panel has no such attribute
    UIE_BAD_ATTRIBUTE_VALUE = -23,     // the attribute's value is outside what it takes
    UIE_INDEX_OUT_OF_RANGE = -24,      // list or ring index outside the items
    UIE_WRONG_CONTROL_KIND = -25,      // the call does not apply to this kind of control
    UIE_NOT_ALLOWED = -26,             // not in this state (e.g. RemovePopup without a popup)
    UIE_NULL_POINTER = -27,            // an output pointer or text is null
    UIE_USER_CANCEL = -28,             // a popup was cancelled by the user
    UIE_NO_DISPLAY = -29,              // the process has no display to show panels on
    UIE_VALUE_UNKNOWN = -30,           // the numeric shows no value (ATTR_VALUE_UNKNOWN)
};

// The text of a code above ("" for other values).
const char *GetUILErrorString(int code);
// The detailed message of the last failed LoadPanel or EasyTab_LoadPanels:
// the file, the line and what is wrong. Also written to standard error. The
// text stays valid until the next failed LoadPanel or EasyTab_LoadPanels
// ("" before any); copy it to keep it longer.
const char *LastPanelError(void);

// ---------------------------------------------------------------- events

enum {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_RIGHT_CLICK = 5,
    EVENT_TIMER_TICK = 15,
};

// A control callback: returns 0 (other values are ignored).
typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData, int eventData1,
                               int eventData2);

// Registers a callback under the name panel files use for it. Must come
// before the LoadPanel that binds it. Registering a name again replaces it.
// Returns 0, or UIE_NULL_POINTER for a null name or function.
int RegisterCtrlCallback(const char *name, CtrlCallbackPtr callback);

// ---------------------------------------------------------------- panels

// Starts the run-time with the program's arguments; 0, or UIE_NO_DISPLAY
// (said on standard error) when there is no display to show panels on.
// Optional: every other call starts the run-time as well.
int InitPanelRunTime(int argc, char *argv[]);

// Loads panel `panelId` of `fileName` (found without regard to case) as a
// top-level panel (parent 0) or as a child of `parentPanel`. Returns the new
// handle (> 0) or UIE_FILE_NOT_FOUND, UIE_BAD_FILE_FORMAT,
// UIE_PANEL_NOT_FOUND, UIE_CALLBACK_NOT_REGISTERED, UIE_BAD_PANEL_HANDLE.
// The panel is hidden until DisplayPanel.
int LoadPanel(int parentPanel, const char *fileName, int panelId);
// Shows the panel and brings it to the front (see InstallPopup for a panel
// shown while a popup is installed). Never calls a callback.
int DisplayPanel(int panel);
int HidePanel(int panel);
// Destroys the panel, its child panels and its timers, and takes them off
// the installed popups. A second discard returns UIE_BAD_PANEL_HANDLE. A
// GetUserEvent wait in progress ends. A callback may discard its own panel
// (and then run the loop): the window goes once the callback returns.
int DiscardPanel(int panel);
// Makes the panel the active one (brings it to the front).
int SetActivePanel(int panel);
// The active panel's handle, 0 when none.
int GetActivePanel(void);
// Shows the panel modally: panels shown before it take no input until
// RemovePopup; a panel that DisplayPanel shows while it is installed belongs
// to it (it stays above it and takes input, as a popup installed later
// would). Its timers and its callbacks work as any panel's. Returns 0,
// UIE_BAD_PANEL_HANDLE, or UIE_NOT_ALLOWED for a panel that is no window of
// its own (a tab control's sheet). Installing an installed popup again puts
// it on top.
int InstallPopup(int panel);
// Removes the last installed popup panel (all of them when `all` is 1) and
// hides it; UIE_NOT_ALLOWED when none is installed.
int RemovePopup(int all);

// ---------------------------------------------------------------- values

// Sets a control's value; the argument's type is the control's data type:
// int for int numerics, toggles, switches, LEDs, int rings and lists (a
// ring's or list's value selects the item holding it); double for double
// numerics; const char * for strings, text boxes, text messages and
// string-valued rings and lists. Numerics take the value coerced into their
// range; a numeric whose value was unknown shows it (ATTR_VALUE_UNKNOWN is
// 0 again). Never calls a callback.
int SetCtrlVal(int panel, int control, ...);
// Reads the value into the pointer given: int *, double *, or char * (the
// buffer must hold the text and its NUL: ATTR_STRING_TEXT_LENGTH + 1 bytes,
// see "Sizing the buffer" below).
// A ring or list gives its current item's value (UIE_INDEX_OUT_OF_RANGE
// when a list is empty); a numeric whose value is unknown gives
// UIE_VALUE_UNKNOWN and leaves the pointer's target alone.
int GetCtrlVal(int panel, int control, ...);
// Empties a string, text box, list or ring; a numeric becomes 0 (in range)
// and known.
int DefaultCtrl(int panel, int control);

// ---------------------------------------------------------------- attributes

enum {
    // Controls.
    ATTR_DIMMED = 1,            // int 0/1 (also panels)
    ATTR_VISIBLE = 2,           // int 0/1 (also panels)
    ATTR_LABEL_TEXT = 3,        // const char * / char * (a button's text, a text message's text)
    ATTR_ON_COLOR = 4,          // int 0xRRGGBB: LED lit
    ATTR_OFF_COLOR = 5,         // int 0xRRGGBB: LED dark
    ATTR_CMD_BUTTON_COLOR = 6,  // int 0xRRGGBB: command button face
    ATTR_TEXT_COLOR = 7,        // int 0xRRGGBB
    ATTR_INTERVAL = 8,          // double seconds: timer control
    ATTR_ENABLED = 9,           // int 0/1: timer control
    ATTR_MIN_VALUE = 10,        // numeric, in its data type
    ATTR_MAX_VALUE = 11,        // numeric, in its data type
    ATTR_INCR_VALUE = 12,       // numeric, in its data type
    ATTR_PRECISION = 13,        // int: digits of a double numeric (0..15)
    ATTR_FORMAT = 14,           // int: VAL_DECIMAL_FORMAT or VAL_HEX_FORMAT (int numeric)
    ATTR_MAX_ENTRY_LENGTH = 15, // int: string control, characters (0 = no limit)
    ATTR_DATA_TYPE = 16,        // int, read only: VAL_INTEGER, VAL_DOUBLE, VAL_STRING
    ATTR_CALLBACK_DATA = 17,    // void *: the callbackData given to the callback
    ATTR_CTRL_VAL = 18,         // same as Set/GetCtrlVal
    // Read only, int: the length in bytes (without the NUL) of the control's
    // string value as GetCtrlVal gives it now (string, text box, text
    // message, string ring or list); UIE_BAD_ATTRIBUTE for other values.
    ATTR_STRING_TEXT_LENGTH = 19,
    ATTR_LABEL_TEXT_LENGTH = 20, // read only, int: the length of ATTR_LABEL_TEXT
    // int 0/1, numerics only: 1 while the program has no value to show (a
    // read that failed). The field is then blank and dimmed and takes no
    // input, and GetCtrlVal gives UIE_VALUE_UNKNOWN, so that no earlier
    // number passes for the missing one; ATTR_DIMMED stays as the program
    // set it. Setting it to 0 shows the value held before; SetCtrlVal and
    // DefaultCtrl set it to 0 with their value.
    ATTR_VALUE_UNKNOWN = 21,
    // Panels (SetPanelAttribute / GetPanelAttribute).
    ATTR_TITLE = 100,        // const char * / char *
    ATTR_TITLE_LENGTH = 101, // read only, int: the length of ATTR_TITLE
};

// Sizing the buffer of a string-valued read: it must hold the text and its
// NUL, that is the length + 1 bytes, where the length comes from
//   GetCtrlVal (any string value)       ATTR_STRING_TEXT_LENGTH
//   ATTR_LABEL_TEXT                     ATTR_LABEL_TEXT_LENGTH
//   ATTR_TITLE                          ATTR_TITLE_LENGTH
//   GetLabelFromIndex                   GetLabelLengthFromIndex
//   GetValueFromIndex (string items)    GetValueLengthFromIndex
// A string control's text is never longer than its maxlen when it has one,
// so maxlen + 1 bytes also do for it. Lengths are read just before the read:
// the user may change a value between two calls of the loop.

enum { VAL_INTEGER = 1, VAL_DOUBLE = 2, VAL_STRING = 3 };
enum { VAL_DECIMAL_FORMAT = 0, VAL_HEX_FORMAT = 1 };

// Colours are 0xRRGGBB.
enum {
    VAL_BLACK = 0x000000,
    VAL_WHITE = 0xFFFFFF,
    VAL_RED = 0xFF0000,
    VAL_GREEN = 0x00FF00,
    VAL_BLUE = 0x0000FF,
    VAL_YELLOW = 0xFFFF00,
    VAL_CYAN = 0x00FFFF,
    VAL_MAGENTA = 0xFF00FF,
    VAL_GRAY = 0x808080,
    VAL_LT_GRAY = 0xC0C0C0,
    VAL_DK_GRAY = 0x404040,
};

// The value's type is the attribute's (see the list above). Never calls a
// callback. UIE_BAD_ATTRIBUTE_VALUE for a value the attribute does not take
// (a negative precision, a colour above 0xFFFFFF, a minimum above the maximum).
int SetCtrlAttribute(int panel, int control, int attribute, ...);
int GetCtrlAttribute(int panel, int control, int attribute, void *value);
int SetPanelAttribute(int panel, int attribute, ...);
int GetPanelAttribute(int panel, int attribute, void *value);

// ---------------------------------------------------------------- lists and rings

// The current item's index (-1 for an empty list or ring).
int GetCtrlIndex(int panel, int control, int *index);
// Makes item `index` current; UIE_INDEX_OUT_OF_RANGE outside the items.
int SetCtrlIndex(int panel, int control, int index);
int GetNumListItems(int panel, int control, int *count);
// Inserts before `index`; -1 (or the count) appends. The value's type is the
// control's data type. The first item of an empty list becomes current.
int InsertListItem(int panel, int control, int index, const char *label, ...);
// Deletes `count` items from `index`: -1, or any count past the end, deletes
// all from there; 0 deletes nothing. UIE_INDEX_OUT_OF_RANGE for an index
// outside the items or a count below -1.
int DeleteListItem(int panel, int control, int index, int count);
int ClearListCtrl(int panel, int control);
// Copies an item's label, NUL-terminated; the buffer must hold
// GetLabelLengthFromIndex + 1 bytes.
int GetLabelFromIndex(int panel, int control, int index, char *label);
int GetLabelLengthFromIndex(int panel, int control, int index, int *length);
// An item's value into int *, double * or char * (see GetValueLengthFromIndex).
int GetValueFromIndex(int panel, int control, int index, void *value);
// The length of a string item's value; UIE_WRONG_CONTROL_KIND for a ring or
// list whose values are numbers.
int GetValueLengthFromIndex(int panel, int control, int index, int *length);
int ReplaceListItem(int panel, int control, int index, const char *label, ...);
// Checked lists.
int IsListItemChecked(int panel, int control, int index, int *checked);
int CheckListItem(int panel, int control, int index, int checked);
int GetNumCheckedItems(int panel, int control, int *count);

// ---------------------------------------------------------------- text boxes

// Appends text (lines split at '\n').
int InsertTextBoxLine(int panel, int control, int line, const char *text);
int ResetTextBox(int panel, int control, const char *text);

// ---------------------------------------------------------------- event loop

// Runs the event loop until QuitUserInterface; returns the code given to it.
// Callbacks and timer ticks run inside. May be nested.
int RunUserInterface(void);
// Asks the program's user interface to end: once the running callback
// returns, every RunUserInterface returns `code` (however deeply nested) and
// every GetUserEvent wait ends. Pop-up menus and lists open then are closed
// (a context menu's own loop would hold the loops under it); popups that
// are boxes stay until the user answers them, and the loops end after them.
// The numeric field with the focus takes what the user typed into it and
// did not enter, silently, whether or not a pop-up menu was open over it.
// The quit stays in force: a RunUserInterface or GetUserEvent called after
// it returns at once, until the outermost RunUserInterface has returned
// (also when the quit came before any loop ran). Returns 0.
int QuitUserInterface(int code);
// Runs what is waiting (user input, timer ticks, deferred callbacks) and
// returns. May be called from callbacks, also nested.
int ProcessSystemEvents(void);
// Gets the next commit event of any panel: its callback (if any) has run,
// then *panel and *control tell where it happened and the result is
// EVENT_COMMIT. Only commits made while a GetUserEvent runs are kept, so no
// stale one comes back: one that came in the same batch of events as the
// commit returned waits for the next GetUserEvent, until an event reaches a
// callback outside a wait (the loop has moved past it). With `wait` 0 it returns at once with
// EVENT_NONE when no commit is waiting. With `wait` 1 it processes events (timer ticks included) until a
// commit comes, until a panel is discarded (EVENT_NONE, *panel = the discarded handle, *control = 0) or until
// QuitUserInterface (EVENT_NONE, *panel = 0, *control = 0; also at once while a quit is in force, before
// any commit). Only controls in the commit mode commit (see "Control modes" above).
int GetUserEvent(int wait, int *panel, int *control);

// ---------------------------------------------------------------- timers

// Seconds since the run-time started (the program's first call of any
// function here, InitPanelRunTime included), with millisecond resolution;
// it does not wrap.
double Timer(void);
// Waits `seconds` (nothing happens meanwhile: no callback, no tick; ticks
// due meanwhile merge and come after).
void Delay(double seconds);

// ---------------------------------------------------------------- popups

// Each popup is modal, centred on the active panel, and holds back timer
// ticks while it is open.
int MessagePopup(const char *title, const char *message);
// 1 for Yes, 0 for No (and for closing it).
int ConfirmPopup(const char *title, const char *message);

enum {
    GENERIC_MSG_BUTTON1 = 1,
    GENERIC_MSG_BUTTON2 = 2,
    GENERIC_MSG_BUTTON3 = 3,
    VAL_GENERIC_POPUP_NO_CTRL = 0,
    VAL_GENERIC_POPUP_BTN1 = 1,
    VAL_GENERIC_POPUP_BTN2 = 2,
    VAL_GENERIC_POPUP_BTN3 = 3,
    VAL_GENERIC_POPUP_INPUT_STRING = 4,
};
// Up to three buttons (null or "" leaves one out). With a response buffer of
// maxResponseLength > 0 the popup also has an input field (what the user
// typed is copied, at most maxResponseLength characters and a NUL).
// `activeControl` gets the focus, `enterButton` answers Enter and
// `escapeButton` Escape (VAL_GENERIC_POPUP_BTN1..3, or NO_CTRL). Returns the
// button pressed (1..3); closing the window is the escape button (or, with
// none, the last button).
int GenericMessagePopup(const char *title, const char *message, const char *button1, const char *button2,
                        const char *button3, char *responseBuffer, int maxResponseLength, int buttonAlignment,
                        int activeControl, int enterButton, int escapeButton);
// Asks for a line of at most maxResponseLength characters. 0 with the text
// and a NUL in the buffer on OK; UIE_USER_CANCEL (buffer empty) on Cancel.
int PromptPopup(const char *title, const char *message, char *responseBuffer, int maxResponseLength);

enum {
    VAL_OK_BUTTON = 0,
    VAL_SAVE_BUTTON = 1,
    VAL_SELECT_BUTTON = 2,
    VAL_LOAD_BUTTON = 3,
    VAL_NO_FILE_SELECTED = 0,
    VAL_EXISTING_FILE_SELECTED = 1,
    VAL_NEW_FILE_SELECTED = 2,
    MAX_PATHNAME_LEN = 260,
};
// The file dialog. `defaultDirectory` "" is the current directory;
// `defaultFileSpec` such as "*.ovx" is the pattern shown (and, with
// `restrictExtension`, the extension a typed name gets); `fileTypeList` such
// as "*.ovx;*.txt" adds patterns. VAL_SAVE_BUTTON asks for a file to write,
// the others for one to read. The path (at most MAX_PATHNAME_LEN - 1
// characters and a NUL) goes to `pathName`. Returns VAL_NO_FILE_SELECTED
// (cancelled), VAL_EXISTING_FILE_SELECTED or VAL_NEW_FILE_SELECTED.
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec, const char *fileTypeList,
                    const char *title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, char *pathName);

// ---------------------------------------------------------------- odds and ends

// 1 shows the busy cursor over every panel, 0 the normal one.
void SetWaitCursor(int on);
void Beep(void);
// The mouse position on the screen; the buttons and keys are 0 (not tracked).
int GetGlobalMouseState(int *panel, int *x, int *y, int *leftButton, int *rightButton, int *keys);
// Polar and rectangular forms (phase in radians).
int ToPolar(double x, double y, double *magnitude, double *phase);
int ToRect(double magnitude, double phase, double *x, double *y);

// ---------------------------------------------------------------- standard I/O

// The programs' printf output: to the standard I/O window (shown on the first
// output; it keeps the last STDIO_WINDOW_LINES lines, the oldest dropped) and
// to the test driver's capture. Returns the number of bytes written.
enum { STDIO_WINDOW_LINES = 10000 };
int StdioPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Empties the standard I/O window.
void Cls(void);
// Traces: to the test driver's capture as they are, not to the window; to
// Qt's message handler (standard error) only when the logging category
// "qiv.panel" has its debug messages enabled, as by
// QT_LOGGING_RULES="qiv.panel.debug=true", there without the trace's last LF
// and with its control bytes escaped (CR as \r, LF as \n, see trace_text.h).
int DebugPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------- tab control

enum {
    ATTR_EASY_TAB_ACTIVE_PANEL = 200, // int: the sheet's panel handle
    ATTR_EASY_TAB_DIMMED = 201,       // int 0/1: a tab (EasyTab_SetTabAttribute)
};
// Turns canvas control `canvas` of `panel` into a tab control at its place;
// returns the tab control's id (the canvas id) or a negative code.
int EasyTab_ConvertFromCanvas(int panel, int canvas);
// Loads sheets into row `row` (1 is the top row) of the tab control, one tab
// each, titled by their panel's title: the arguments after `fileName` are
// pairs (int panelId, int *handle) ended by 0. The first sheet loaded
// becomes active. Returns 0 or the first failure's code (sheets loaded before
// it stay).
int EasyTab_LoadPanels(int panel, int tabControl, int row, const char *fileName, ...);
int EasyTab_GetAttribute(int panel, int tabControl, int attribute, void *value);
int EasyTab_SetAttribute(int panel, int tabControl, int attribute, ...);
// A dimmed tab cannot be chosen; dimming the active tab shows the next one.
int EasyTab_SetTabAttribute(int panel, int tabControl, int sheet, int attribute, ...);
int EasyTab_GetTabAttribute(int panel, int tabControl, int sheet, int attribute, void *value);
