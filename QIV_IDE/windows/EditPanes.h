// The two rich-edit panes of the frame: the macro editor and the terminal.
#pragma once

#include "ui/rich_edit.h"

#include <functional>
#include <string>

inline constexpr ui::Color kTypingColor = 0x800000; // navy

// The macro editor; reports the caret's line and column after every click
// and key.
class CChildEdit : public ui::RichEdit {
public:
    // Receives (column, line) for status pane 3.
    std::function<void(int, int)> onCaretMoved;
    // Prints a diagnostic line into the terminal.
    std::function<void(const std::string &)> onDiagnostic;

    void ClearAll();
    void UpdateCaretPos();
    void OnLButtonUp(ui::Point p) override;
    void OnKeyUp(unsigned virtualKey) override;
    void OnRButtonDown(ui::Point p) override;

    int m_CaretLine = 0;
    int m_CaretColumn = 0;
};

// The terminal: shows what the controller sends, keeping the last
// kTerminalMaxChars characters in lines of at most kTerminalLineChars; Enter
// sends the line just ended to the controller.
class CEditTerm : public ui::RichEdit {
public:
    // Writes a command to the controller.
    std::function<void(const std::string &)> sendLine;

    void ClearAll();
    // Focus here, caret at the end of the text.
    void FocusEnd();
    // Appends `text` at the end in `colour`, keeping the focus here and the
    // terminal within its bound.
    void Print(ui::Color colour, const std::string &text);
    void OnChar(unsigned ch) override;
    std::string OnPaste(const std::string &text) override;
};
