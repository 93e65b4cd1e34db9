#include "ui/text_area.h"

#include "ui/text_codec.h"

#include <QAction>
#include <QChildEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocumentFragment>

#include <algorithm>

namespace ui {

bool TextArea::canInsertFromMimeData(const QMimeData *source) const {
    return source && !isReadOnly() && source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData *source) {
    if (!canInsertFromMimeData(source))
        return;
    QString text = typedFormOf(source->text());
    if (takePaste)
        text = takePaste(text);
    if (text.isEmpty())
        return;
    // One paste is one step to undo, as Qt's own paste is.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextArea::inputMethodEvent(QInputMethodEvent *e) {
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

QMimeData *TextArea::createMimeDataFromSelection() const {
    auto *data = new QMimeData;
    data->setText(textCursor().selection().toPlainText());
    return data;
}

namespace {

// The first line of `text`, in typed form, as far as `field` has room.
QString firstLineFor(const QLineEdit &field, const QString &text) {
    // Only what the field has room for is looked at, up to the first line's end.
    const qsizetype room =
        std::max<qsizetype>(0, field.maxLength() - (field.text().size() - field.selectedText().size()));
    QStringView head = QStringView(text).first(std::min(text.size(), room));
    const auto lineEnd =
        std::find_if(head.begin(), head.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    return typedFormOf(head.first(lineEnd - head.begin()).toString());
}

// The context menu's Paste of `field` calls `paste` instead of Qt's own.
// The menu is complete once it is polished, before it shows. Qt ties its
// Paste to paste() by name in some releases, by pointer in others.
void routeMenuPaste(QMenu &menu, QLineEdit &field, const std::function<void()> &paste) {
    for (QAction *action : menu.actions())
        if (QObject::disconnect(action, SIGNAL(triggered()), &field, SLOT(paste())) ||
            QObject::disconnect(action, &QAction::triggered, &field, &QLineEdit::paste))
            QObject::connect(action, &QAction::triggered, &field, paste);
}

// The first line of a paste into a line edit made by Qt itself.
class FirstLinePaste : public QObject {
public:
    explicit FirstLinePaste(QLineEdit &field) : QObject(&field), field_(field) {
        field.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (watched != &field_)
            return false;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->matches(QKeySequence::Paste)) {
            paste(QClipboard::Clipboard);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
                field_.rect().contains(m->position().toPoint())) {
                paste(QClipboard::Selection);
                return true;
            }
        }
        if (e->type() == QEvent::ChildPolished)
            if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(e)->child()))
                routeMenuPaste(*menu, field_, [this] { paste(QClipboard::Clipboard); });
        return false;
    }

private:
    void paste(QClipboard::Mode mode) {
        if (field_.isReadOnly())
            return;
        if (QString text = firstLineFor(field_, QGuiApplication::clipboard()->text(mode)); !text.isEmpty())
            field_.insert(text);
    }

    QLineEdit &field_;
};

} // namespace

void takeFirstLineOfPastes(QLineEdit &field) {
    new FirstLinePaste(field);
}

QString LineField::taken(const QString &text) const {
    QString typed = firstLineFor(*this, text);
    return takePaste ? takePaste(typed) : typed;
}

void LineField::pasteFrom(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    if (QString text = taken(QGuiApplication::clipboard()->text(mode)); !text.isEmpty())
        insert(text);
}

void LineField::keyPressEvent(QKeyEvent *e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        e->accept();
        return;
    }
    const QString text = e->text();
    const QString typed =
        text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F || isReadOnly() ? text
                                                                                                : taken(text);
    if (typed == text) {
        QLineEdit::keyPressEvent(e);
    } else if (typed.isEmpty()) {
        e->accept(); // refused, as a full field refuses a key
    } else {
        QKeyEvent key(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                      e->nativeModifiers(), typed, e->isAutoRepeat(), ushort(e->count()), e->device());
        QLineEdit::keyPressEvent(&key);
        e->setAccepted(key.isAccepted());
    }
}

void LineField::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        rect().contains(e->position().toPoint())) {
        pasteFrom(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void LineField::dropEvent(QDropEvent *e) {
    // Text moved within the field is the field's already.
    if (e->source() == this || isReadOnly() || !e->mimeData()->hasText()) {
        QLineEdit::dropEvent(e);
        return;
    }
    // The drop goes in where it is let go, replacing nothing.
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    QMimeData typed;
    typed.setText(taken(e->mimeData()->text()));
    QDropEvent drop(e->position(), e->possibleActions(), &typed, e->buttons(), e->modifiers(), e->type());
    drop.setDropAction(e->dropAction());
    QLineEdit::dropEvent(&drop);
    e->setDropAction(drop.dropAction());
    e->setAccepted(drop.isAccepted());
}

void LineField::inputMethodEvent(QInputMethodEvent *e) {
    if (e->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent typed(e->preeditString(), e->attributes());
    typed.setCommitString(taken(e->commitString()), e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&typed);
    e->setAccepted(typed.isAccepted());
}

void LineField::childEvent(QChildEvent *e) {
    // The menu's Paste pastes as the keys do.
    if (auto *menu = qobject_cast<QMenu *>(e->child()); menu && e->polished())
        routeMenuPaste(*menu, *this, [this] { pasteFrom(QClipboard::Clipboard); });
    QLineEdit::childEvent(e);
}

QString typedFormOf(const QString &text) {
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s = fromBytes(toBytes(s));
    s.removeIf(
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7F; });
    return s;
}

} // namespace ui
