// The text widgets under edits, rich edits and the panels' text boxes: the
// scroll styles of the multi-line ones and what each takes of a paste.
#pragma once

#include "ui/control.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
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

// The rule of single-line fields for text that comes in, whichever way it
// comes (typed, pasted by a key, the middle button or the context menu,
// dropped, or committed by an input method): its first line, in typed form,
// through `take`, then the field's own length and validator. The first line
// is cut, and only what the field has room for, before the text is
// converted, so that a large clipboard costs no more than its transfer.
class SingleLineRule {
public:
    // `deliver` hands an event, its text changed by the rule, to the field's
    // own handling; `take` is what the field takes of the text (all of it
    // when unset).
    SingleLineRule(QLineEdit &field, std::function<void(QEvent *)> deliver,
                   std::function<QString(const QString &)> take = {});
    // True when `e`, an event for the field, has been dealt with by the rule.
    bool apply(QEvent *e);

private:
    QString taken(const QString &text) const;
    void pasteFrom(QClipboard::Mode mode);
    bool key(QKeyEvent *e);
    bool drop(QDropEvent *e);
    bool inputMethod(QInputMethodEvent *e);

    QLineEdit &field_;
    std::function<void(QEvent *)> deliver_;
    std::function<QString(const QString &)> take_;
};

// The single-line field: text goes in by the single-line rule, through
// `takePaste` when set.
class LineField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<QString(const QString &)> takePaste;
    bool event(QEvent *e) override;

private:
    SingleLineRule rule_{*this, [this](QEvent *e) { QLineEdit::event(e); },
                         [this](const QString &text) { return takePaste ? takePaste(text) : text; }};
};

// Gives a line edit that Qt makes itself (the name field of its file box)
// the single-line rule, also for keys that come through the completion
// list of the completer it has now.
void followSingleLineRule(QLineEdit &field);

// Pasted text as the keyboard would give it: CR LF and CR become LF, the
// characters that have no Windows-1252 byte become '?', and control
// characters other than LF and Tab go.
QString typedFormOf(const QString &text);

} // namespace ui
