// The Run sheet: the run list and its editing, the typed line, and the
// Start, Stop, Reset and Quit controls.
#include "Opsdeck.h"
#include "OpsdeckPanels.h"
#include "OpsdeckTabs.h"

#include "panel/panel.h"

#include <string>

namespace {

// Returns the input field's text, read into a buffer sized for RUN_LINE_MAX characters plus the
// terminator.
std::string typed_line() {
    char text[RUN_LINE_MAX + 1] = "";
    GetCtrlVal(runPanel, RUN_INPUT, text);
    return text;
}

// Stays -1 when the list gives no current index, which callers read as "no line selected".
int current_line() {
    int index = -1;
    GetCtrlIndex(runPanel, RUN_LIST, &index);
    return index;
}

// Cuts the text to RUN_LINE_MAX characters; an index of -1 is what run_list_append and
// Ovrix_Run_Ins pass to add the line at the end.
void insert_line(int index, const std::string &text) {
    InsertListItem(runPanel, RUN_LIST, index, text.substr(0, RUN_LINE_MAX).c_str(), 0);
}

// Moves the current line by `by` places; it keeps its text, loses its check
// mark, and stays current.
void move_current(int by) {
    int index = current_line();
    std::string text = run_list_line(index);
    DeleteListItem(runPanel, RUN_LIST, index, 1);
    insert_line(index + by, text);
    SetCtrlIndex(runPanel, RUN_LIST, index + by);
}

int checked_count() {
    int count = 0;
    GetNumCheckedItems(runPanel, RUN_LIST, &count);
    return count;
}

// Returns -1 when no item is checked; an item whose check state cannot be read counts as
// unchecked.
int first_checked() {
    for (int i = 0, count = run_list_count(); i < count; ++i) {
        int checked = 0;
        if (IsListItemChecked(runPanel, RUN_LIST, i, &checked) == 0 && checked)
            return i;
    }
    return -1;
}

} // namespace

void run_list_append(const char *line) {
    insert_line(-1, line);
}

int run_list_count(void) {
    int count = 0;
    GetNumListItems(runPanel, RUN_LIST, &count);
    return count;
}

// Sizes the buffer one character past the label length for the terminator, then trims it off; an
// index whose length cannot be read yields an empty string.
std::string run_list_line(int index) {
    int length = 0;
    if (GetLabelLengthFromIndex(runPanel, RUN_LIST, index, &length) < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetLabelFromIndex(runPanel, RUN_LIST, index, text.data());
    text.resize(static_cast<size_t>(length));
    return text;
}

int Ovrix_Run_Reset(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    run_ctrl(RUN_RESET_LIST, 0);
    return 0;
}

int Ovrix_Run_Save(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    Ovrix_File(1);
    return 0;
}

int Ovrix_Run_Load(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    Ovrix_File(2);
    return 0;
}

int Ovrix_Run_Clear(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // The list is emptied first, so the reset that follows starts from a list with no lines.
    ClearListCtrl(runPanel, RUN_LIST);
    run_ctrl(RUN_RESET_LIST, 0);
    return 0;
}

int Ovrix_Run_Cmds(int, int, int event, void *, int, int) {
    if (event != EVENT_LEFT_CLICK)
        return 0;
    // Clicking a line copies it into the input field, where it can be edited, sent or added again.
    int index = current_line();
    if (index >= 0)
        SetCtrlVal(runPanel, RUN_INPUT, run_list_line(index).c_str());
    return 0;
}

int Ovrix_Run_Input(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    std::string line = typed_line();
    Ovrix_Send_Cmd(line.c_str());
    // The reply field cannot say why nothing came back from a link that is
    // gone; the LED already shows it closed.
    if (Ovrix_Reply_Status == REPLY_LOST)
        step_failed("Run", line.c_str(), "");
    return 0;
}

int Ovrix_Run_Go(int panel, int control, int event, void *data, int d1, int d2) {
    return Ovrix_Run_Input(panel, control, event, data, d1, d2);
}

int Ovrix_Run_Add(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    run_list_append(typed_line().c_str());
    return 0;
}

int Ovrix_Run_Ins(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int index = current_line();
    // Inserting at the current index puts the typed line above the current one; with no current
    // line it is appended.
    insert_line(index < 0 ? -1 : index, typed_line());
    return 0;
}

int Ovrix_Run_MoveUp(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (current_line() > 0 && run_list_count() > 1)
        move_current(-1);
    return 0;
}

int Ovrix_Run_MoveDwn(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int index = current_line();
    if (index >= 0 && index + 1 < run_list_count())
        move_current(1);
    return 0;
}

int Ovrix_Run_Del(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (run_list_count() == 0)
        return 0;
    if (!ConfirmPopup("OpsDECK Delete", "Delete Selected Command?"))
        return 0;
    // With no check marks, only the current line is deleted.
    if (checked_count() == 0) {
        DeleteListItem(runPanel, RUN_LIST, current_line(), 1);
        return 0;
    }
    // Each deletion shifts the later indices down, so the search starts again from the top until
    // no checked item is left.
    for (int i = first_checked(); i >= 0; i = first_checked())
        DeleteListItem(runPanel, RUN_LIST, i, 1);
    return 0;
}

// Takes every event without acting on it.
int Ovrix_Run_Result(int, int, int, void *, int, int) {
    return 0;
}

int Ovrix_Quit(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // Ends the user interface loop; nothing is sent to the controller here.
    QuitUserInterface(0);
    return 0;
}

int Ovrix_Start(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // Start, Stop and Reset only hand their request to run_ctrl, which runs the list.
    run_ctrl(RUN_START, 0);
    return 0;
}

int Ovrix_Stop(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    run_ctrl(RUN_STOP, 0);
    return 0;
}
