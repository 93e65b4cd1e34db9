// What the macro operations need of the IDE's windows: the terminal, the
// directory list, the editor, the status panes, the receive timer, cursors,
// boxes and file dialogs. The main frame implements it; the operations know
// nothing of widgets.
#pragma once

#include "ReplyParsers.h"
#include "sys/message_box.h"

#include <cstdint>
#include <optional>
#include <string>

// Terminal colours as 0x00BBGGRR values.
inline constexpr uint32_t kErrorColor = 0x0000FF; // red
inline constexpr uint32_t kInfoColor = 0x808000;  // dark cyan
inline constexpr uint32_t kTxColor = 0x800000;    // navy
inline constexpr uint32_t kRxColor = 0x008000;    // green
inline constexpr uint32_t kTableColor = 0x800080; // purple

enum CursorType { CURSOR_ARROW = 0, CURSOR_WAIT = 1, CURSOR_SIZE_NS = 2, CURSOR_SIZE_WE = 3 };

class IdeView {
public:
    virtual ~IdeView() = default;

    // Appends `text` at the end of the terminal in `colour`.
    virtual void TermPrint(uint32_t colour, const std::string &text) = 0;
    virtual void FocusTerminalEnd() = 0;
    virtual BoxAnswer ShowBox(const std::string &text, const std::string &caption, BoxButtons buttons,
                              BoxIcon icon) = 0;

    // The directory list.
    virtual void ClearList() = 0;
    virtual void AddMacroRow(const MacroRow &row) = 0;
    virtual int RowCount() = 0;
    // The highlighted row, which the commands act on; when none is, the
    // list's warning box and -1.
    virtual int GetSelectedRow() = 0;
    // The highlighted row without a box (-1 when none).
    virtual int SelectionMark() = 0;
    // Highlights the row and makes it the one the commands act on.
    virtual void SelectRow(int row) = 0;
    // The Name column, empty when the row has none.
    virtual std::string GetMacroName(int row) = 0;
    virtual int GetMacroSize(int row) = 0;
    virtual int GetMacroInSize(int row) = 0;
    virtual int GetMacroLabels(int row) = 0;
    virtual void SetListCaption(const std::string &caption) = 0;

    // The editor: its whole text with '\n' line ends.
    virtual std::string EditorText() = 0;
    // Empties the editor and sets its typing colour to navy.
    virtual void ClearEditor() = 0;
    virtual void AppendEditor(const std::string &text) = 0;

    virtual void EnableRxTimer(bool on) = 0;
    virtual void SetCursorType(int kind) = 0;
    virtual void SetInterfacePane(const std::string &text) = 0;
    virtual void UpdatePortPane() = 0;
    // Enables or disables the Communication/Open and Close commands.
    virtual void SetCommCommands(bool openEnabled, bool closeEnabled) = 0;

    // A file dialog; the chosen path, or nothing when it was cancelled.
    virtual std::optional<std::string> FileDialog(bool save, const std::string &defaultExt,
                                                  const std::string &initialName,
                                                  const std::string &filter) = 0;
};

// Upper-cases `name` in place and returns the first row whose Name column
// equals it over 16 characters, -1 when none.
int FindMacro(IdeView &view, std::string &name);
