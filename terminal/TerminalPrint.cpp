/*
 * Prints into a bounded rich-edit terminal: PrintBounded works out the insertion point's column so
 * that BreakLongLines counts the characters already on that line, inserts, then drops the oldest
 * lines; PasteBounded keeps only a paste's tail and drops lines first, allowing for the selection
 * the paste replaces.
 */
#include "TerminalPrint.h"

#include "TextTools.h"

void PrintBounded(ui::RichEdit &terminal, const std::string &text, ui::Color color, ui::RichEdit::At where) {
    long at = terminal.GetTextLength();
    if (where == ui::RichEdit::At::Caret) {
        long end = 0;
        terminal.GetSel(at, end);
    }
    const long column = at - terminal.LineIndex(terminal.LineFromChar(at));
    terminal.insertText(BreakLongLines(text, static_cast<size_t>(column), kTerminalLineChars), color, where);
    KeepTerminalBound(terminal);
}

void KeepTerminalBound(ui::RichEdit &terminal) {
    terminal.dropOldestLines(kTerminalMaxChars);
}

std::string PasteBounded(ui::RichEdit &terminal, const std::string &text) {
    const size_t max = static_cast<size_t>(kTerminalMaxChars);
    std::string taken = text.size() > max ? text.substr(text.size() - max) : text;
    long selStart = 0, selEnd = 0;
    terminal.GetSel(selStart, selEnd);
    terminal.dropOldestLines(kTerminalMaxChars - static_cast<long>(taken.size()) + (selEnd - selStart));
    return taken;
}
