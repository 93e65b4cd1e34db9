/*
 * Implements the rich-edit control on a TextArea subclass in which every line, hard or soft, is
 * its own text block. Program text enters through insert, which normalises line ends, inserts in
 * one step outside the undo history, and then marks soft-break blocks by user state. Reading goes
 * through textBetween and colorRuns, which turn each block end back into CR or 0x0B. Copying goes
 * through createMimeDataFromSelection, which drops display breaks. The typing limit is kept only
 * by roomLeft, consulted from OnChar and OnPaste.
 */
#include "ui/rich_edit.h"

#include "ui/qt_convert.h"
#include "ui/text_area.h"
#include "ui/text_codec.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace ui {
namespace {

// A block that ends in a soft line break carries one of these user states:
// every displayed line is a block of its own, so that line queries stay
// cheap. Both read back as 0x0B; a break that only the display made (a long
// line of a log or terminal) is no line end in a copy.
constexpr int kSoftBreak = 1;
// kDisplayBreak marks the breaks made by insertText. kSoftBreak marks breaks from Shift+Enter and
// from 0x0B given to ReplaceSel or SetText.
constexpr int kDisplayBreak = 2;

bool isSoftBreak(const QTextBlock &b) {
    return b.userState() == kSoftBreak || b.userState() == kDisplayBreak;
}

// The text to insert: CR, LF and CR LF become one paragraph break; 0x0B
// stays a marker that insert() turns into a soft break.
QString normalise(const std::string &bytes) {
    // CR LF is replaced first; replacing lone CRs first would turn each CR LF into two breaks. For
    // example, "a\r\nb\rc" becomes "a\nb\nc".
    QString s = fromBytes(bytes);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

class RichEdit::Widget : public TextArea {
public:
    using TextArea::TextArea;
    // Because each line is one block, the block number is the line number.
    int firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

protected:
    // A copy (or a drag) gives the text as it came: the display's own breaks go.
    QMimeData *createMimeDataFromSelection() const override {
        // Walks each block the selection touches, adding the selected part and an LF for each
        // block end inside the selection, except display breaks. For example, take blocks "abc"
        // (display break) and "def" with selection 1 to 6: this gives "bc" and then "de", so
        // "bcde". With a soft break instead, it gives "bc\nde".
        QTextCursor c = textCursor();
        QString text;
        for (QTextBlock b = document()->findBlock(c.selectionStart());
             b.isValid() && b.position() < c.selectionEnd(); b = b.next()) {
            const int from = std::max(c.selectionStart() - b.position(), 0);
            const int to = std::min(c.selectionEnd() - b.position(), int(b.text().size()));
            if (to > from)
                text += b.text().mid(from, to - from);
            const int breakAt = b.position() + int(b.text().size());
            if (b.next().isValid() && breakAt >= c.selectionStart() && breakAt < c.selectionEnd() &&
                b.userState() != kDisplayBreak)
                text += QLatin1Char('\n');
        }
        auto *data = new QMimeData;
        data->setText(text);
        return data;
    }
};

// The cast holds because createWidget makes a Widget. The result is null until the control is
// created, which is why every caller checks it.
RichEdit::Widget *RichEdit::edit() const {
    return static_cast<Widget *>(widget());
}

QWidget *RichEdit::createWidget(QWidget *parent) {
    auto *e = new Widget(parent);
    applyScrollStyle(e, style());
    e->setUndoRedoEnabled(true);
    // Pastes pass through OnPaste as bytes and back, so LimitText or a subclass can shorten them.
    e->takePaste = [this](const QString &text) { return fromBytes(OnPaste(toBytes(text))); };
    // Fires for program insertions as well as for typing.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { notifyParent(Notify::Changed); });
    return e;
}

void RichEdit::afterCreate(const std::string &text) {
    SetReadOnly(style() & ReadOnly);
    if (!text.empty())
        SetText(text);
}

void RichEdit::insert(const std::string &text, bool atEnd, const Color *color) {
    Widget *e = edit();
    if (!e)
        return;
    QTextCursor cursor = e->textCursor();
    if (atEnd)
        cursor.movePosition(QTextCursor::End);
    QTextCharFormat format = e->currentCharFormat();
    if (color)
        format.setForeground(toQColor(*color));
    QString s = normalise(text);
    // Program text is not for the user to undo; keeping it out of the undo
    // history also keeps a long log from holding a copy of itself.
    QTextDocument *doc = e->document();
    doc->setUndoRedoEnabled(false);
    // The whole text in one insertion: an insertion within one block has
    // the layout lay that block out again at once, so inserting line by
    // line would lay out every new line; new blocks wait until shown.
    const int start = cursor.selectionStart();
    QString inserted = s;
    inserted.replace(QChar(0x0B), QChar(u'\n'));
    if (!inserted.isEmpty())
        cursor.insertText(inserted, format);
    // The walk starts at the block that holds the selection start taken before the insertion,
    // which is where the first inserted character landed. Each 0x0B marks the current block, and
    // each 0x0B or LF steps to the next block. For example, "ab\x0Bcd\nef" marks the block ending
    // in "ab" and leaves "cd" with a hard line end.
    if (s.contains(QChar(0x0B))) {
        QTextBlock b = doc->findBlock(start);
        for (QChar c : s) {
            if (c == QChar(0x0B))
                b.setUserState(color ? kDisplayBreak : kSoftBreak);
            if (c == QChar(0x0B) || c == QChar(u'\n'))
                b = b.next();
        }
    }
    doc->setUndoRedoEnabled(true);
    e->setTextCursor(cursor);
    // The next typed text continues in the inserted colour.
    e->setCurrentCharFormat(format);
    if (autoScroll_)
        e->ensureCursorVisible();
}

void RichEdit::ReplaceSel(const std::string &text, bool) {
    insert(text, false, nullptr);
}

void RichEdit::insertText(const std::string &text, Color color, At where) {
    insert(text, where == At::End, &color);
}

// On 10 characters, SetSel(0, -1) and SetSel(0, 99) both select 0 to 10, and a start past the end
// is clipped to 10.
void RichEdit::SetSel(long start, long end) {
    Widget *e = edit();
    if (!e)
        return;
    QTextCursor c = e->textCursor();
    long length = GetTextLength();
    if (start < 0) {
        // The caret stays where it was.
        c.clearSelection();
    } else {
        if (end < 0 || end > length)
            end = length;
        c.setPosition(int(std::min(start, length)));
        c.setPosition(int(end), QTextCursor::KeepAnchor);
    }
    e->setTextCursor(c);
}

void RichEdit::GetSel(long &start, long &end) const {
    start = end = 0;
    if (Widget *e = edit()) {
        QTextCursor c = e->textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    }
}

// Counts positions the same way GetTextLength does: each block end is one position. For example,
// with blocks "ab" (soft) and "cd", the range 0 to 5 yields "ab\x0Bcd", while 0 to 2 yields "ab"
// without the break at position 2.
std::string RichEdit::textBetween(long start, long end) const {
    Widget *e = edit();
    std::string out;
    if (!e || end <= start)
        return out;
    QTextDocument *doc = e->document();
    for (QTextBlock b = doc->findBlock(int(start)); b.isValid() && b.position() < end; b = b.next()) {
        long blockStart = b.position();
        QString text = b.text();
        long from = std::max(start, blockStart) - blockStart;
        long to = std::min<long>(end - blockStart, long(text.size()));
        if (to > from)
            out += toBytes(text.mid(from, to - from));
        // The block's line end sits at position blockStart + length.
        long breakAt = blockStart + text.size();
        if (b.next().isValid() && breakAt >= start && breakAt < end)
            out.push_back(isSoftBreak(b) ? '\x0B' : '\r');
    }
    return out;
}

std::string RichEdit::GetSelText() const {
    long start, end;
    GetSel(start, end);
    return textBetween(start, end);
}

void RichEdit::Clear() {
    if (Widget *e = edit()) {
        QTextCursor c = e->textCursor();
        c.removeSelectedText();
        e->setTextCursor(c);
    }
}

void RichEdit::Cut() {
    if (Widget *e = edit())
        e->cut();
}
void RichEdit::Copy() {
    if (Widget *e = edit())
        e->copy();
}
void RichEdit::Paste() {
    if (Widget *e = edit())
        e->paste();
}
void RichEdit::Undo() {
    if (Widget *e = edit())
        e->undo();
}
bool RichEdit::CanUndo() const {
    Widget *e = edit();
    return e && e->document()->isUndoAvailable();
}

CharFormat RichEdit::GetSelectionCharFormat() const {
    CharFormat out;
    Widget *e = edit();
    if (!e)
        return out;
    QTextCursor c = e->textCursor();
    QTextCharFormat f;
    if (c.hasSelection()) {
        QTextCursor first(e->document());
        // A cursor's character format is that of the character before it, so one past the
        // selection start reads the first selected character.
        first.setPosition(c.selectionStart() + 1);
        f = first.charFormat();
    } else {
        f = e->currentCharFormat();
    }
    // No brush means the text takes the system colour, so autoColor stays true.
    if (f.foreground().style() != Qt::NoBrush) {
        out.autoColor = false;
        out.color = fromQColor(f.foreground().color());
    }
    // What the format leaves open comes from the control's font.
    QFont font = f.font().resolve(e->font());
    // Point sizes convert at 96 pixels per inch. For example, 9 points is 12 pixels, which is 180
    // twips.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF() * 96 / 72 + 0.5);
    out.heightTwips = pixels * 15; // 1440 twips per inch at 96 pixels per inch
    out.offsetTwips = 0;
    return out;
}

void RichEdit::SetSelectionColor(Color color) {
    if (Widget *e = edit()) {
        QTextCharFormat f;
        f.setForeground(toQColor(color));
        e->mergeCurrentCharFormat(f);
    }
}

long RichEdit::GetTextLength() const {
    Widget *e = edit();
    // characterCount includes the document's final paragraph separator, which is not a line end of
    // the text.
    return e ? e->document()->characterCount() - 1 : 0;
}

std::string RichEdit::GetText() const {
    return textBetween(0, GetTextLength());
}

void RichEdit::SetWindowText(const std::string &text) {
    SetText(text);
}

std::string RichEdit::GetWindowText() const {
    return GetText();
}

void RichEdit::SetText(const std::string &text) {
    if (Widget *e = edit()) {
        // Clearing with undo off keeps the previous text out of the undo history.
        e->document()->setUndoRedoEnabled(false);
        e->clear();
        e->document()->setUndoRedoEnabled(true);
        insert(text, true, nullptr);
    }
}

int RichEdit::GetLineCount() const {
    Widget *e = edit();
    return e ? e->document()->blockCount() : 0;
}

int RichEdit::LineFromChar(long index) const {
    Widget *e = edit();
    if (!e)
        return 0;
    if (index < 0)
        index = e->textCursor().selectionStart();
    // The index is clipped to the text length. When no block holds it, the last line is answered.
    QTextBlock b = e->document()->findBlock(int(std::min(index, GetTextLength())));
    return b.isValid() ? b.blockNumber() : GetLineCount() - 1;
}

long RichEdit::LineIndex(int line) const {
    Widget *e = edit();
    if (!e)
        return -1;
    if (line < 0)
        line = e->textCursor().block().blockNumber();
    QTextBlock b = e->document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : -1;
}

int RichEdit::LineLength(long charIndex) const {
    Widget *e = edit();
    if (!e)
        return 0;
    QTextBlock b = charIndex < 0 ? e->textCursor().block() : e->document()->findBlock(int(charIndex));
    // length() counts the block's separator, so one is subtracted to leave out the line end.
    return b.isValid() ? int(b.length() - 1) : 0;
}

std::string RichEdit::GetLine(int line, int maxChars) const {
    Widget *e = edit();
    if (!e || maxChars <= 0)
        return {};
    QTextBlock b = e->document()->findBlockByNumber(line);
    if (!b.isValid())
        return {};
    // The range includes the block's end position, so textBetween appends CR or 0x0B except on the
    // last line. For example, "hello" followed by CR, with maxChars 3, gives "hel".
    std::string text = textBetween(b.position(), b.position() + b.length());
    if (text.size() > std::size_t(maxChars))
        text.resize(std::size_t(maxChars));
    return text;
}

int RichEdit::GetFirstVisibleLine() const {
    Widget *e = edit();
    return e ? e->firstVisibleLine() : 0;
}

void RichEdit::dropOldestLines(long maxChars) {
    Widget *e = edit();
    // A negative maxChars counts as 0.
    long excess = GetTextLength() - std::max(0L, maxChars);
    if (!e || excess <= 0)
        return;
    QTextDocument *doc = e->document();
    QTextBlock b = doc->findBlock(int(excess));
    long cut = excess;
    // Cuts to the start of the next block, so the line where the excess ends goes whole; within
    // the last block, only excess characters go. For example, "aaaa" and "bb" make 7 positions.
    // With maxChars 4, the excess of 3 lands in "aaaa", so the cut moves to 5, leaving "bb".
    if (b.isValid() && b.position() < excess && b.next().isValid())
        cut = b.next().position();
    // A new cursor starts at 0, so KeepAnchor selects from 0 to the cut without touching the
    // widget's own cursor.
    QTextCursor c(doc);
    c.setPosition(int(cut), QTextCursor::KeepAnchor);
    // Dropping old text is not for the user to undo.
    doc->setUndoRedoEnabled(false);
    c.removeSelectedText();
    doc->setUndoRedoEnabled(true);
}

void RichEdit::SetReadOnly(bool readOnly) {
    if (Widget *e = edit())
        e->setReadOnly(readOnly);
}

void RichEdit::LimitText(long maxChars) {
    // The limit is only stored here. roomLeft applies it to typing and pasting; program insertions
    // ignore it.
    limit_ = maxChars;
}

std::vector<ColorRun> RichEdit::colorRuns() const {
    std::vector<ColorRun> runs;
    Widget *e = edit();
    if (!e)
        return runs;
    auto add = [&runs](const std::string &text, Color color) {
        if (text.empty())
            return;
        if (!runs.empty() && runs.back().color == color)
            runs.back().text += text;
        else
            runs.push_back({text, color});
    };
    // Uncoloured fragments count as colour 0, and adjacent text of equal colour merges into one
    // run. A block end takes the colour of the block's last fragment, or 0 for an empty block.
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
        Color last = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            QTextCharFormat format = f.charFormat();
            last = format.foreground().style() == Qt::NoBrush ? 0 : fromQColor(format.foreground().color());
            add(toBytes(f.text()), last);
        }
        if (b.next().isValid())
            add(isSoftBreak(b) ? "\x0B" : "\r", last);
    }
    return runs;
}

void RichEdit::OnKeyDown(unsigned vk) {
    if (vk == VK_RETURN && (currentModifiers() & ModShift) && edit() && !edit()->isReadOnly()) {
        // Shift+Enter: a line break inside the paragraph, read back as 0x0B.
        QTextCursor c = edit()->textCursor();
        // The new block follows the old one, so the block before the caret is the one that ends in
        // the soft break.
        c.insertBlock(c.blockFormat(), edit()->currentCharFormat());
        c.block().previous().setUserState(kSoftBreak);
        edit()->setTextCursor(c);
        return;
    }
    // Other keys, and Shift+Enter on a read-only control, go to Control.
    Control::OnKeyDown(vk);
}

long RichEdit::roomLeft() const {
    if (limit_ <= 0 || !edit())
        return -1;
    QTextCursor c = edit()->textCursor();
    // Typing replaces the selection, so selected characters count as free. For example, a limit of
    // 10, a length of 8 and 3 selected characters give 10 - 5 = 5.
    return std::max(0L, limit_ - (GetTextLength() - (c.selectionEnd() - c.selectionStart())));
}

void RichEdit::OnChar(unsigned ch) {
    // Control characters below 0x20, such as backspace, still pass at the limit, so a full control
    // can still be edited down.
    if (ch >= 0x20 && roomLeft() == 0)
        return;
    Control::OnChar(ch);
}

std::string RichEdit::OnPaste(const std::string &text) {
    long room = roomLeft();
    // With no limit, or enough room, the text is kept whole; otherwise it is cut to the room left,
    // counted in bytes.
    if (room < 0 || long(text.size()) <= room)
        return text;
    return text.substr(0, std::size_t(room));
}

} // namespace ui
