// The frame's command table and the commands that are the frame's own: the
// macro files, the edit commands and the options.
#include "MainFrame.h"

#include "ResourceIds.h"
#include "TextTools.h"

#include "sys/files.h"
#include "ui/message_box.h"

namespace {

// A macro file is text for the editor; a file far larger was picked by mistake.
constexpr uint64_t kMacroFileLimit = 4 << 20;

} // namespace

// Each table entry holds a pointer to a MacroOperations member, and each handler calls that member
// on m_Ops.
void CMainFrame::BindCommands() {
    struct Binding {
        int id;
        void (MacroOperations::*operation)();
    };
    static const Binding operations[] = {
        {ID_MACRO_REFRESH, &MacroOperations::OnMacroRefresh},
        {ID_MACRO_UPLOAD, &MacroOperations::OnMacroUpload},
        {ID_MACRO_DOWNLOAD, &MacroOperations::OnMacroDownload},
        {ID_MACRO_DELETE, &MacroOperations::OnMacroDelete},
        {ID_MACRO_RUN, &MacroOperations::OnMacroRun},
        {ID_MACRO_STOP, &MacroOperations::OnMacroStop},
        {ID_COMM_OPEN, &MacroOperations::OnCommOpen},
        {ID_COMM_CLOSE, &MacroOperations::OnCommClose},
        {ID_UPLOAD_BINARY, &MacroOperations::OnUploadBinary},
        {ID_DOWNLOAD_BINARY, &MacroOperations::OnDownloadBinary},
    };
    for (const Binding &b : operations)
        onCommand(b.id, [this, op = b.operation] { (m_Ops.*op)(); });
    // The directory's context menu reaches the same operations.
    static const std::pair<int, int> listCommands[] = {
        {ID_LIST_REFRESH, ID_MACRO_REFRESH},   {ID_LIST_UPLOAD, ID_MACRO_UPLOAD},
        {ID_LIST_DOWNLOAD, ID_MACRO_DOWNLOAD}, {ID_LIST_DELETE, ID_MACRO_DELETE},
        {ID_LIST_NEW, ID_MACRO_NEW},           {ID_LIST_RUN, ID_MACRO_RUN},
        {ID_LIST_STOP, ID_MACRO_STOP}};
    // Context-menu ids are re-sent as the frame's own commands, so they behave exactly like the
    // menu. This includes New, which is bound further down rather than in the table.
    for (auto [listId, frameId] : listCommands)
        m_List.onCommand(listId, [this, id = frameId] { OnCommand(id); });
    // A double-click on a directory row runs the same upload as the Macro menu.
    onNotify(IDC_LIST, ui::Notify::DoubleClicked, [this] { m_Ops.OnMacroUpload(); });
    onNotify(IDC_LIST, ui::Notify::RightClicked, [this] { m_List.OnNMRclick(); });
    onNotify(IDC_LIST, ui::Notify::ItemChanged, [this] { m_List.OnItemChanged(); });

    onCommand(ID_COMM_RESCAN, [this] { m_Ops.CheckInterfaceVersion(); });
    onCommand(ID_COMM_SETUP, [this] { m_Link.ShowSetup(); });
    onCommand(ID_COMM_BREAK, [] {});
    onCommand(ID_MACRO_NEW, [this] { OnMacroNew(); });
    onCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    onCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    onCommand(ID_FILE_PRINT, [this] { TermPrint(kErrorColor, "TODO: Print\r\n"); });
    // The menu's Exit closes at once, while the toolbar's Exit Program asks for confirmation
    // first.
    onCommand(ID_APP_EXIT, [this] { DestroyWindow(); });
    onCommand(ID_EXIT_PROGRAM, [this] { OnExitProgram(); });
    // A fresh About dialog is built for each showing and discarded when it closes.
    onCommand(ID_APP_ABOUT, [this] { CAboutDlg(this).DoModal(); });
    onCommand(ID_EDIT_CLEAR, [this] { m_Terminal.ClearAll(); });
    // The range covers every id from Copy to Undo, which includes Cut and Paste. Any other id in
    // that range is ignored by OnEditCommand's default case.
    onCommandRange(ID_EDIT_COPY, ID_EDIT_UNDO, [this](int id) { OnEditCommand(id); });
    onCommand(ID_VIEW_TOOLBAR, [this] { OnViewBar(ID_VIEW_TOOLBAR); });
    onCommand(ID_VIEW_STATUS_BAR, [this] { OnViewBar(ID_VIEW_STATUS_BAR); });
    onCommand(ID_OPTIONS_VERBOSE, [this] { OnOptionsVerbose(); });
    onCommand(ID_OPTIONS_TEST, [this] { OnOptionsTest(); });
    onCommand(ID_OPTIONS_BOLD, [this] { OnOptionsBold(); });
    onCommand(ID_OPTIONS_ASCIITABLE, [this] { OnOptionsAsciiTable(); });
}

// The toggle follows the bar's actual visibility, not a stored flag, and the check mark follows
// the result.
void CMainFrame::OnViewBar(int id) {
    Bar bar = id == ID_VIEW_TOOLBAR ? Bar::ToolBar : Bar::StatusBar;
    bool show = !IsControlBarVisible(bar);
    ShowControlBar(bar, show);
    CheckMenuItem(id, show);
}

// Only the editor or the terminal can be the target. With focus on the list, for instance, the
// command does nothing.
void CMainFrame::OnEditCommand(int id) {
    ui::RichEdit *target = m_Editor.HasFocus()     ? static_cast<ui::RichEdit *>(&m_Editor)
                           : m_Terminal.HasFocus() ? static_cast<ui::RichEdit *>(&m_Terminal)
                                                   : nullptr;
    if (!target)
        return;
    switch (id) {
    case ID_EDIT_UNDO:
        target->Undo();
        break;
    case ID_EDIT_CUT:
        target->Cut();
        break;
    case ID_EDIT_COPY:
        target->Copy();
        break;
    case ID_EDIT_PASTE:
        target->Paste();
        break;
    default:
        break;
    }
}

// Cancelling returns nothing and leaves the path as it was. A chosen path is remembered even if it
// is empty, but only a non-empty one is read. Reading stops at the 4 MiB limit, which is 4,194,304
// bytes.
void CMainFrame::OnFileOpen() {
    std::optional<std::string> path = FileDialog(false, "qiv", m_Ops.m_PathName, kMacroFileFilter);
    if (!path)
        return;
    m_Ops.m_PathName = *path;
    if (path->empty())
        return;
    std::string text, reason;
    if (!sys::readFile(*path, text, kMacroFileLimit, reason)) {
        ShowBox("Failed to read file: " + reason, "Error:", BoxButtons::Ok, BoxIcon::None);
        return;
    }
    // The text ends at the first NUL byte, as the editor holds text only.
    text = text.substr(0, text.find('\0'));
    ClearEditor();
    // The editor has just been cleared, so replacing the empty selection inserts the file's text.
    m_Editor.ReplaceSel(text);
}

void CMainFrame::OnFileSave() {
    std::optional<std::string> path = FileDialog(true, "qiv", m_Ops.m_PathName, kMacroFileFilter);
    if (!path)
        return;
    m_Ops.m_PathName = *path;
    if (path->empty())
        return;
    // The user's selection is saved, the whole text is read by selecting all, and then the
    // selection is put back, so saving does not move the caret.
    long start = 0, end = 0;
    m_Editor.GetSel(start, end);
    m_Editor.SelectAll();
    std::string text = m_Editor.GetSelText();
    m_Editor.SetSel(start, end);
    // Atomic, through links to their target, and never into a FIFO or device.
    if (!sys::replaceFile(*path, text, sys::FileAccess::Document))
        ShowBox("Failed to save file", "Error:", BoxButtons::Ok, BoxIcon::None);
}

void CMainFrame::OnOptionsVerbose() {
    // The flag lives on m_Ops, where the macro operations read it. The menu check mark and the
    // terminal note both follow it.
    m_Ops.m_Verbose = !m_Ops.m_Verbose;
    CheckMenuItem(ID_OPTIONS_VERBOSE, m_Ops.m_Verbose);
    TermPrint(kInfoColor, m_Ops.m_Verbose ? "Verbose On\r\n" : "Verbose Off\r\n");
}

void CMainFrame::OnOptionsTest() {
    // Negating the flag switches it between 0 and 1.
    m_TestMode = !m_TestMode;
    if (m_TestMode)
        TermPrint(kInfoColor, "Test function not available.\r\n");
}

void CMainFrame::OnOptionsBold() {
    // The flag is toggled and the font reapplied at once. The new value persists because
    // DestroyWindow saves the layout.
    m_Layout.TextBold = !m_Layout.TextBold;
    CheckMenuItem(ID_OPTIONS_BOLD, m_Layout.TextBold == 1);
    ApplyFont();
}

void CMainFrame::OnOptionsAsciiTable() {
    TermPrint(kTableColor, AsciiTableText());
}

void CMainFrame::OnExitProgram() {
    // Only a Yes answer closes the window; No leaves everything as it was.
    if (ShowBox("Exit the program", "Confirm", BoxButtons::YesNo, BoxIcon::None) == BoxAnswer::Yes)
        DestroyWindow();
}
