// The frame as the macro operations see it.
#include "MainFrame.h"

#include "ResourceIds.h"

#include "ui/file_dialog.h"
#include "ui/message_box.h"

BoxAnswer CMainFrame::ShowBox(const std::string &text, const std::string &caption, BoxButtons buttons,
                              BoxIcon icon) {
    // When the frame's window does not exist yet, or no longer does, the box is shown with no
    // owner rather than with a window handle that is not valid.
    return ui::ShowBox(IsWindow() ? this : nullptr, text, caption, buttons, icon);
}

void CMainFrame::ClearList() {
    m_List.ClearList();
}

void CMainFrame::AddMacroRow(const MacroRow &row) {
    // Each count of the row is narrowed to int, in the order the list control takes its columns;
    // the name goes last as a C string.
    m_List.AddMacroRow(static_cast<int>(row.number), row.type, static_cast<int>(row.size),
                       static_cast<int>(row.inSize), static_cast<int>(row.outSize),
                       static_cast<int>(row.args), static_cast<int>(row.labels), row.name.c_str());
}

std::string CMainFrame::GetMacroName(int row) {
    char name[16];
    // The list control writes the row's name into the buffer; the returned string is built from it
    // up to its terminator.
    m_List.GetMacroName(row, name);
    return name;
}

void CMainFrame::SetListCaption(const std::string &caption) {
    m_ListCaption.SetWindowText(caption);
}

std::string CMainFrame::EditorText() {
    // The control ends each line with CR; the operations split at LF.
    std::string text = m_Editor.GetText();
    // The replacement keeps the text's length: "a\rb\r" becomes "a\nb\n", so offsets into the
    // result still match the control's text.
    for (char &c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

void CMainFrame::ClearEditor() {
    m_Editor.ClearAll();
    // Clearing alone leaves the selection colour as it was, so it is set again here; whatever is
    // typed next then starts in the typing colour.
    m_Editor.SetSelectionColor(kTypingColor);
}

void CMainFrame::AppendEditor(const std::string &text) {
    // The text goes to the end of the editor in the typing colour, wherever the caret happens to
    // be.
    m_Editor.insertText(text, kTypingColor, ui::RichEdit::At::End);
}

void CMainFrame::SetCommCommands(bool openEnabled, bool closeEnabled) {
    EnableMenuItem(ID_COMM_OPEN, openEnabled);
    EnableMenuItem(ID_COMM_CLOSE, closeEnabled);
}

std::optional<std::string> CMainFrame::FileDialog(bool save, const std::string &defaultExt,
                                                  const std::string &initialName, const std::string &filter) {
    // The dialog takes an "open" flag, so the save request is inverted here.
    ui::FileDialog dialog(!save, defaultExt, initialName, filter, this);
    // Any answer but OK, such as cancel or closing the dialog, gives no path.
    if (dialog.DoModal() != ui::IDOK)
        return std::nullopt;
    return dialog.GetPathName();
}
