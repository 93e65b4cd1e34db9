/*
 * Implements the two rich-edit panes. The macro editor reports its caret position through
 * onCaretMoved after each click and key. The terminal prints text at the end within its size bound
 * and sends each line the user ends with Enter through sendLine.
 */
#include "EditPanes.h"

#include "TerminalPrint.h"
#include "TextTools.h"

#include <cstdio>

void CChildEdit::ClearAll() {
    SelectAll();
    Clear();
}

void CChildEdit::UpdateCaretPos() {
    long start = 0, end = 0;
    GetSel(start, end);
    int line = LineFromChar(start);
    m_CaretLine = line + 1;
    m_CaretColumn = static_cast<int>(start - LineIndex(line)) + 1;
    if (onCaretMoved)
        onCaretMoved(m_CaretColumn, m_CaretLine);
}

void CChildEdit::OnLButtonUp(ui::Point p) {
    ui::RichEdit::OnLButtonUp(p);
    UpdateCaretPos();
}

void CChildEdit::OnKeyUp(unsigned virtualKey) {
    ui::RichEdit::OnKeyUp(virtualKey);
    UpdateCaretPos();
}

void CChildEdit::OnRButtonDown(ui::Point p) {
    ui::CharFormat format = GetSelectionCharFormat();
    char text[64];
    // Reports the selection's character height and offset before the default right-click handling
    // runs.
    std::snprintf(text, sizeof text, "yHeight=%d, yOffset=%d.\r\n", format.heightTwips, format.offsetTwips);
    if (onDiagnostic)
        onDiagnostic(text);
    ui::RichEdit::OnRButtonDown(p);
}

void CEditTerm::ClearAll() {
    SelectAll();
    Clear();
}

void CEditTerm::FocusEnd() {
    SetFocus();
    long end = GetTextLength();
    SetSel(end, end);
}

void CEditTerm::Print(ui::Color colour, const std::string &text) {
    FocusEnd();
    PrintBounded(*this, text, colour, At::End);
}

std::string CEditTerm::OnPaste(const std::string &text) {
    return PasteBounded(*this, text);
}

void CEditTerm::OnChar(unsigned ch) {
    // What the user types is navy, whatever colour the last output had.
    if (GetSelectionCharFormat().color != kTypingColor || GetSelectionCharFormat().autoColor)
        SetSelectionColor(kTypingColor);
    ui::RichEdit::OnChar(ch);
    if (ch != '\r')
        return;
    // After the Enter is inserted, the caret is on a new line, so the line just ended is the one
    // before it.
    int line = LineFromChar(-1);
    if (line == 0)
        return;
    // Reads at most one character past kTerminalLineMax from the ended line.
    std::string ended = GetLine(line - 1, static_cast<int>(kTerminalLineMax) + 1);
    // An Enter on the first line of an empty terminal sends nothing.
    if (line == 1 && ended.empty())
        return;
    if (sendLine)
        sendLine(TerminalLineToSend(ended));
}
