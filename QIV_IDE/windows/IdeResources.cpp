/*
 * Builds the IDE's command surface from the ids in ResourceIds.h: the menu tree, the toolbar
 * button list, the keyboard accelerators added to a frame, and the command prompt strings. The
 * functions share no state and are tied together only by those ids. The frame binds each id once,
 * so a command run from the menu, the toolbar or a key reaches the same handler.
 * RegisterIdeResources registers the toolbar pictures and prompts under the same ids the toolbar
 * and menu use.
 */
#include "IdeResources.h"

#include "ResourceIds.h"
#include "ToolbarImages.h"

#include "ui/resources.h"

// Popups appear in the order they are added, each chaining its items. The text after a tab only
// labels the key. The keys themselves are bound in AddIdeAccelerators, so the two must be changed
// together.
ui::Menu IdeMenu() {
    ui::Menu menu;
    menu.popup("&File")
        .item(ID_FILE_OPEN, "&Open")
        .item(ID_FILE_SAVE, "&Save")
        .separator()
        .item(ID_UPLOAD_BINARY, "Upload Binary")
        .item(ID_DOWNLOAD_BINARY, "Download Binary")
        .separator()
        .item(ID_APP_EXIT, "E&xit");
    menu.popup("&Edit")
        .item(ID_EDIT_UNDO, "&Undo\tCtrl+Z")
        .separator()
        .item(ID_EDIT_CUT, "Cu&t\tCtrl+X")
        .item(ID_EDIT_COPY, "&Copy\tCtrl+C")
        .item(ID_EDIT_PASTE, "&Paste\tCtrl+V")
        .item(ID_EDIT_CLEAR, "Clea&r\tCtrl+R");
    // Only these two items pass a third argument, true; OnViewBar later sets their check marks
    // through CheckMenuItem when a bar is shown or hidden.
    menu.popup("&View").item(ID_VIEW_TOOLBAR, "&Toolbar", true).item(ID_VIEW_STATUS_BAR, "&Status Bar", true);
    menu.popup("&Macro")
        .item(ID_MACRO_REFRESH, "&Refresh")
        .item(ID_MACRO_UPLOAD, "&Upload")
        .item(ID_MACRO_DOWNLOAD, "Down&Load")
        .item(ID_MACRO_DELETE, "&Delete")
        .item(ID_MACRO_NEW, "&New")
        .separator()
        .item(ID_MACRO_RUN, "R&un")
        .item(ID_MACRO_STOP, "&Stop");
    menu.popup("&Communication")
        .item(ID_COMM_OPEN, "&Open")
        .item(ID_COMM_CLOSE, "&Close")
        .item(ID_COMM_SETUP, "&Setup")
        .item(ID_COMM_BREAK, "&Break")
        .item(ID_COMM_RESCAN, "&Rescan");
    menu.popup("&Options")
        .item(ID_OPTIONS_VERBOSE, "&Verbose")
        .item(ID_OPTIONS_TEST, "&Test")
        .item(ID_OPTIONS_ASCIITABLE, "&AsciiTable")
        .item(ID_OPTIONS_BOLD, "&Bold");
    menu.popup("&Help").item(ID_APP_ABOUT, "&About QIV_IDE...");
    return menu;
}

// Each button shows the picture registered under its command's id.
std::vector<ui::ToolButton> IdeToolBar() {
    // Print and Exit Program are reached only from here, not from the menu. Unlike the menu's
    // Exit, this Exit (ID_EXIT_PROGRAM) asks for confirmation before closing. The entries with id
    // 0 and no text carry no command and sit between groups of related buttons.
    return {{ID_EDIT_CUT, ID_EDIT_CUT, ""},
            {ID_EDIT_COPY, ID_EDIT_COPY, ""},
            {ID_EDIT_PASTE, ID_EDIT_PASTE, ""},
            {0, 0, ""},
            {ID_FILE_PRINT, ID_FILE_PRINT, "Print"},
            {ID_APP_ABOUT, ID_APP_ABOUT, "About"},
            {0, 0, ""},
            {ID_MACRO_UPLOAD, ID_MACRO_UPLOAD, "Upload"},
            {ID_MACRO_DOWNLOAD, ID_MACRO_DOWNLOAD, "Download"},
            {0, 0, ""},
            {ID_MACRO_RUN, ID_MACRO_RUN, "Run"},
            {ID_MACRO_STOP, ID_MACRO_STOP, "Stop"},
            {0, 0, ""},
            {ID_MACRO_REFRESH, ID_MACRO_REFRESH, "Refresh"},
            {ID_MACRO_NEW, ID_MACRO_NEW, "New"},
            {ID_MACRO_DELETE, ID_MACRO_DELETE, "Delete"},
            {0, 0, ""},
            {ID_EXIT_PROGRAM, ID_EXIT_PROGRAM, "Exit"}};
}

// Cut, Copy, Paste and Undo each get a Ctrl+letter key and a second, older key (Shift+Del,
// Ctrl+Ins, Shift+Ins, Alt+Backspace). All of them end in the frame's OnEditCommand, which acts on
// whichever text pane has focus.
void AddIdeAccelerators(ui::Frame &frame) {
    frame.AddAccelerator('X', ui::ModCtrl, ID_EDIT_CUT);
    frame.AddAccelerator(ui::VK_DELETE, ui::ModShift, ID_EDIT_CUT);
    frame.AddAccelerator('C', ui::ModCtrl, ID_EDIT_COPY);
    frame.AddAccelerator(ui::VK_INSERT, ui::ModCtrl, ID_EDIT_COPY);
    frame.AddAccelerator('V', ui::ModCtrl, ID_EDIT_PASTE);
    frame.AddAccelerator(ui::VK_INSERT, ui::ModShift, ID_EDIT_PASTE);
    frame.AddAccelerator('Z', ui::ModCtrl, ID_EDIT_UNDO);
    frame.AddAccelerator(ui::VK_BACK, ui::ModAlt, ID_EDIT_UNDO);
    // F6 and Shift+F6 map to pane commands that have no menu item or toolbar button.
    frame.AddAccelerator(ui::VK_F6, 0, ID_NEXT_PANE);
    frame.AddAccelerator(ui::VK_F6, ui::ModShift, ID_PREV_PANE);
}

// The pictures are registered before the prompts. Some prompts carry a second, shorter part after
// a newline and others have only one part.
void RegisterIdeResources() {
    RegisterToolbarImages();
    ui::registerStrings({
        {ID_FILE_OPEN, "Opens a macro in to the edit window."},
        {ID_FILE_SAVE, "Saves the macro in the edit window to file."},
        {ID_UPLOAD_BINARY, "Uploads Binary File To Interface"},
        {ID_DOWNLOAD_BINARY, "Downloads Binary File From Interface"},
        {ID_APP_EXIT, "Quit the application\nExit"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_EDIT_CLEAR, "Erase the selection\nErase"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        {ID_MACRO_REFRESH, "Refresh the macro directory window"},
        {ID_MACRO_UPLOAD, "Upload macro from the interface"},
        {ID_MACRO_DOWNLOAD, "Download macro to the interface"},
        {ID_MACRO_DELETE, "Delete the selected macro"},
        {ID_MACRO_NEW, "Create a new macro"},
        {ID_MACRO_RUN, "Run the selected macro"},
        {ID_MACRO_STOP, "Stops the selected macro"},
        {ID_COMM_OPEN, "Open communication port"},
        {ID_COMM_CLOSE, "Closes the communication port"},
        {ID_COMM_SETUP, "Configure the communication port"},
        {ID_COMM_BREAK, "Clears the rx buffer and terminates any pending reads"},
        {ID_COMM_RESCAN, "Rescans the interface for it's compatiabilities."},
        {ID_OPTIONS_VERBOSE, "Displays all hidden communcations"},
        {ID_OPTIONS_TEST, "For testing and debugging stuff"},
        {ID_OPTIONS_ASCIITABLE, "Display Ascii table"},
        {ID_OPTIONS_BOLD, "Show edit & terminal windows in bold."},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_EXIT_PROGRAM, "Exit the program."},
    });
}
