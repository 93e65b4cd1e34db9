// The rich-edit control: coloured text, fixed fonts, line queries. Text is
// Windows-1252 bytes; bytes 0x80-0xFF show as that code page's characters.
// CR, LF and CR LF each end one line, and every line end reads back as CR
// (the control's own line end); a soft line break (Shift+Enter) reads back
// as 0x0B. Character positions count one per character and one per line end.
#pragma once

#include "ui/control.h"

#include <string>
#include <vector>

namespace ui {

// What the program reads of the selection's character format.
struct CharFormat {
    Color color = 0;
    bool autoColor = true; // no colour of its own: the system's text colour
    int heightTwips = 0;   // character height in twentieths of a point
    int offsetTwips = 0;   // baseline offset
};

// A run of text in one colour, for tests and for readers of the log.
struct ColorRun {
    std::string text;
    Color color = 0;
};

class RichEdit : public Control {
public:
    // Replaces the selection with `text` in the insertion colour; the caret
    // ends behind it.
    void ReplaceSel(const std::string &text, bool canUndo = false);
    // Inserts `text` in `color` at the caret (replacing the selection) or at
    // the end of the text, leaving the caret behind it: the primitive of the
    // programs' coloured logs and terminals. A 0x0B here is a break of a long
    // line for the display: it reads back as 0x0B, but a copy leaves it out.
    enum class At { Caret, End };
    void insertText(const std::string &text, Color color, At where);

    // start = 0, end = -1 selects everything; start = -1 removes the selection.
    void SetSel(long start, long end);
    void GetSel(long &start, long &end) const;
    std::string GetSelText() const;
    void SelectAll() { SetSel(0, -1); }
    void Clear(); // deletes the selection
    void Cut();
    void Copy();
    void Paste();
    void Undo();
    bool CanUndo() const;

    // The character format of the selection (when the selection is empty,
    // the format the next typed or inserted text gets).
    CharFormat GetSelectionCharFormat() const;
    // Gives the selection `color` (and, when empty, the text typed or
    // inserted next), with automatic colour off.
    void SetSelectionColor(Color color);

    long GetTextLength() const;
    std::string GetText() const;
    void SetText(const std::string &text);
    // The control's text, as SetText and GetText.
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;
    int GetLineCount() const;
    // The line of a character position (-1: of the selection start).
    int LineFromChar(long index = -1) const;
    // The position of a line's first character (-1: the caret's line); -1 when no such line.
    long LineIndex(int line = -1) const;
    // The length, without its line end, of the line that holds the
    // character at `charIndex` (-1: the caret's line).
    int LineLength(long charIndex = -1) const;
    // A line's text with its line end (CR, or 0x0B after a soft break; the
    // last line has none), at most `maxChars` characters.
    std::string GetLine(int line, int maxChars) const;
    int GetFirstVisibleLine() const;

    // Bounds the text: drops the oldest whole lines until at most `maxChars`
    // characters are left (a last line longer than that alone loses its
    // oldest characters). The caret and selection stay on the text they were
    // on. LimitText, by contrast, only limits typing.
    void dropOldestLines(long maxChars);

    void SetReadOnly(bool readOnly = true);
    void LimitText(long maxChars);
    // Keep the end in view as text is added (on by default).
    void setAutoScroll(bool on) { autoScroll_ = on; }

    std::vector<ColorRun> colorRuns() const;

    void OnChar(unsigned ch) override;
    void OnKeyDown(unsigned virtualKey) override;
    // What the control takes of a paste, already in typed form (LF line
    // ends): by default as much as LimitText leaves room for.
    virtual std::string OnPaste(const std::string &text);

protected:
    QWidget *createWidget(QWidget *parent) override;
    void afterCreate(const std::string &text) override;

private:
    class Widget;
    Widget *edit() const;
    void insert(const std::string &text, bool atEnd, const Color *color);
    std::string textBetween(long start, long end) const;
    // Characters the limit still allows beside the selection; -1 without a limit.
    long roomLeft() const;
    bool autoScroll_ = true;
    long limit_ = 0;
};

} // namespace ui
