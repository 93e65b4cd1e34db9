#include "ui/text_area.h"

#include "ui/text_codec.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocumentFragment>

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

QMimeData *TextArea::createMimeDataFromSelection() const {
    auto *data = new QMimeData;
    data->setText(textCursor().selection().toPlainText());
    return data;
}

void LineField::pasteFrom(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    QString text = typedFormOf(QGuiApplication::clipboard()->text(mode));
    if (qsizetype lineEnd = text.indexOf(u'\n'); lineEnd >= 0)
        text.truncate(lineEnd);
    if (takePaste)
        text = takePaste(text);
    if (!text.isEmpty())
        insert(text);
}

void LineField::keyPressEvent(QKeyEvent *e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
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

void LineField::contextMenuEvent(QContextMenuEvent *e) {
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        QObject::connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(e->globalPos());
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
