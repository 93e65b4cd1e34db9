// The text widgets under edits, rich edits and the panels' text boxes: the
// scroll styles of the multi-line ones and what each takes of a paste.
#pragma once

#include "ui/control.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

class QMimeData;

namespace ui {

// Lines wrap unless the control scrolls sideways; scroll bars show when
// needed, and only for the directions the style asks for.
inline void applyScrollStyle(QPlainTextEdit *edit, std::uint32_t style) {
    bool sideways = style & (HScroll | AutoHScroll);
    edit->setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy((style & HScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy((style & VScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// A paste (Ctrl+V, Shift+Insert, the middle button, the context menu, a
// drop) takes plain text only, as if typed: Qt's own paste reads the first
// of the clipboard's formats without looking whether there is one, and an X
// clipboard that nobody owns has none. `takePaste` gives what the control takes of the
// text (line ends already LF); without it the text goes in as it is.
class TextArea : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<QString(const QString &)> takePaste;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    // Qt's own lets an input method type into a read-only area.
    void inputMethodEvent(QInputMethodEvent *e) override;
    // A copy, a drag and the X selection hold the plain text alone: Qt's own
    // would also write the selection as HTML and as a document on request,
    // which takes seconds for a long log.
    QMimeData *createMimeDataFromSelection() const override;
};

// The single-line field. Text goes in by one rule whichever way it comes
// (typed, pasted by a key, the middle button or the context menu, dropped,
// or committed by an input method): its first line, in typed form, through
// `takePaste` when set, then the field's own length and validator. The first
// line is cut, and only what the field has room for, before the text is
// converted, so that a large clipboard costs no more than its transfer.
class LineField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<QString(const QString &)> takePaste;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    // The context menu (the field's own, or a spin box's made from it).
    void childEvent(QChildEvent *e) override;

private:
    QString taken(const QString &text) const;
    void pasteFrom(QClipboard::Mode mode);
};

// Gives a line edit that Qt makes itself (the name field of its file box)
// the rule of our single-line fields for what a key, the middle button or
// the context menu pastes: the first line, in typed form, as far as the
// field has room.
void takeFirstLineOfPastes(QLineEdit &field);

// Pasted text as the keyboard would give it: CR LF and CR become LF, the
// characters that have no Windows-1252 byte become '?', and control
// characters other than LF and Tab go.
QString typedFormOf(const QString &text);

} // namespace ui
