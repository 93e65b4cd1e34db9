#include "ui/text_area.h"

#include "ui/text_codec.h"

#include <QAbstractItemView>
#include <QAction>
#include <QChildEvent>
#include <QCompleter>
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

// The single-line rule on a line edit that Qt makes itself, seeing the
// field's events before the field does. While the field's completion list
// is open, keys go to the list, whose completer hands them to the field's
// event() directly, past the field's filters: the rule sees them on the
// list, before the completer does (the filter installed last runs first).
class SingleLineFilter : public QObject {
public:
    explicit SingleLineFilter(QLineEdit &field)
        : QObject(&field), field_(field), rule_(field, [&field](QEvent *e) { field.event(e); }) {
        field.installEventFilter(this);
        if (QCompleter *completer = field.completer()) {
            list_ = completer->popup();
            list_->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (watched == list_)
            return e->type() == QEvent::KeyPress && rule_.apply(e);
        return watched == &field_ && rule_.apply(e);
    }

private:
    QLineEdit &field_;
    QObject *list_ = nullptr;
    SingleLineRule rule_;
};

} // namespace

void followSingleLineRule(QLineEdit &field) {
    new SingleLineFilter(field);
}

SingleLineRule::SingleLineRule(QLineEdit &field, std::function<void(QEvent *)> deliver,
                               std::function<QString(const QString &)> take)
    : field_(field), deliver_(std::move(deliver)), take_(std::move(take)) {}

QString SingleLineRule::taken(const QString &text) const {
    QString typed = firstLineFor(field_, text);
    return take_ ? take_(typed) : typed;
}

void SingleLineRule::pasteFrom(QClipboard::Mode mode) {
    if (field_.isReadOnly())
        return;
    if (QString text = taken(QGuiApplication::clipboard()->text(mode)); !text.isEmpty())
        field_.insert(text);
}

bool SingleLineRule::apply(QEvent *e) {
    switch (e->type()) {
    case QEvent::KeyPress:
        return key(static_cast<QKeyEvent *>(e));
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection() ||
            !field_.rect().contains(m->position().toPoint()))
            return false;
        pasteFrom(QClipboard::Selection);
        e->accept();
        return true;
    }
    case QEvent::Drop:
        return drop(static_cast<QDropEvent *>(e));
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent *>(e));
    case QEvent::ChildPolished:
        // The context menu (the field's own, or a spin box's made from it):
        // its Paste pastes as the keys do.
        if (auto *menu = qobject_cast<QMenu *>(static_cast<QChildEvent *>(e)->child()))
            routeMenuPaste(*menu, field_, [this] { pasteFrom(QClipboard::Clipboard); });
        return false;
    default:
        return false;
    }
}

bool SingleLineRule::key(QKeyEvent *e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        e->accept();
        return true;
    }
    const QString text = e->text();
    if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F || field_.isReadOnly())
        return false;
    const QString typed = taken(text);
    if (typed == text)
        return false;
    if (typed.isEmpty()) {
        e->accept(); // refused, as a full field refuses a key
        return true;
    }
    QKeyEvent key(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                  e->nativeModifiers(), typed, e->isAutoRepeat(), ushort(e->count()), e->device());
    deliver_(&key);
    e->setAccepted(key.isAccepted());
    return true;
}

bool SingleLineRule::drop(QDropEvent *e) {
    // Text moved within the field is the field's already.
    if (e->source() == &field_ || field_.isReadOnly() || !e->mimeData()->hasText())
        return false;
    // The drop goes in where it is let go, replacing nothing.
    field_.setCursorPosition(field_.cursorPositionAt(e->position().toPoint()));
    QMimeData typed;
    typed.setText(taken(e->mimeData()->text()));
    QDropEvent drop(e->position(), e->possibleActions(), &typed, e->buttons(), e->modifiers(), e->type());
    drop.setDropAction(e->dropAction());
    deliver_(&drop);
    e->setDropAction(drop.dropAction());
    e->setAccepted(drop.isAccepted());
    return true;
}

bool SingleLineRule::inputMethod(QInputMethodEvent *e) {
    if (e->commitString().isEmpty() || field_.isReadOnly())
        return false;
    QInputMethodEvent typed(e->preeditString(), e->attributes());
    typed.setCommitString(taken(e->commitString()), e->replacementStart(), e->replacementLength());
    deliver_(&typed);
    e->setAccepted(typed.isAccepted());
    return true;
}

bool LineField::event(QEvent *e) {
    return rule_.apply(e) || QLineEdit::event(e);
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
