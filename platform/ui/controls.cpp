/*
 * Builds the Qt widget behind each kind of control and links the widget's signals (clicked,
 * textChanged) to notifyParent, so the parent's message map learns what the user did. Text crosses
 * between the program's byte strings and Qt strings through fromBytes and toBytes. Multi-line
 * edits also turn line breaks from CR LF to LF and back. Each getter and setter reads as empty or
 * unchecked, or does nothing, when widget() is null. Edits send everything typed or pasted through
 * taken(), and radio buttons keep their own groups instead of leaving that to Qt.
 */
#include "ui/controls.h"

#include "ui/canvas.h"
#include "ui/qt_convert.h"
#include "ui/text_area.h"
#include "ui/text_codec.h"
#include "ui/window_impl.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ui {
namespace {

// Windows puts CR LF between the lines of a multi-line edit.
QString fromEditText(const std::string &text) {
    // CR LF is replaced before lone CR; in the other order "a\r\nb" would become "a\n\nb". Traced:
    // "a\r\nb\rc" gives "a\nb\nc".
    QString s = fromBytes(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Every LF becomes CR LF, so "a\r\nb" comes back unchanged, while a lone "\r" read in earlier
// comes back as "\r\n".
std::string toEditText(const QString &text) {
    QString s = text;
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return toBytes(s);
}

class StaticWidget : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // windowOf maps the widget back to its Window; the cast holds because StaticWidget is made
    // only by Static::createWidget.
    Static *control() const { return static_cast<Static *>(windowOf(this)); }
    void paintEvent(QPaintEvent *e) override {
        QPainter painter(this);
        Canvas canvas(painter, Rect::fromSize(0, 0, width(), height()));
        // The program's OnPaint gets the first chance; the painter is ended before QLabel paints,
        // so two painters never work on the widget at once.
        if (Static *c = control(); c && c->OnPaint(canvas))
            return;
        painter.end();
        QLabel::paintEvent(e);
    }
    // A click is reported only under NotifyClicks, and the label's own handling runs in either
    // case.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (Static *c = control(); c && e->button() == Qt::LeftButton && (c->style() & NotifyClicks))
            c->notifyParent(ui::Notify::Clicked);
        QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override {
        if (Static *c = control(); c && e->button() == Qt::LeftButton && (c->style() & NotifyClicks))
            c->notifyParent(ui::Notify::DoubleClicked);
        QLabel::mouseDoubleClickEvent(e);
    }
};

} // namespace

QWidget *Button::createWidget(QWidget *parent) {
    auto *b = new QPushButton(parent);
    // Enter is the dialog's business, not Qt's.
    b->setAutoDefault(false);
    // Only the DefaultButton style marks it; Dialog::SetDefID moves the mark later.
    b->setDefault(style() & DefaultButton);
    QObject::connect(b, &QPushButton::clicked, b, [this] { notifyParent(Notify::Clicked); });
    return b;
}

void ButtonBase::SetWindowText(const std::string &text) {
    if (auto *b = static_cast<QAbstractButton *>(widget()))
        b->setText(fromBytes(text));
}

std::string ButtonBase::GetWindowText() const {
    auto *b = static_cast<QAbstractButton *>(widget());
    return b ? toBytes(b->text()) : std::string();
}

QWidget *CheckBox::createWidget(QWidget *parent) {
    QAbstractButton *b;
    // Checkable in both forms, so the PushLike button stays down until it is clicked again.
    if (style() & PushLike)
        b = new QPushButton(parent);
    else
        b = new QCheckBox(parent);
    b->setCheckable(true);
    if (auto *p = qobject_cast<QPushButton *>(b))
        p->setAutoDefault(false);
    QObject::connect(b, &QAbstractButton::clicked, b, [this] { notifyParent(Notify::Clicked); });
    return b;
}

int CheckBox::GetCheck() const {
    auto *b = static_cast<QAbstractButton *>(widget());
    // A missing widget reads as unchecked.
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CheckBox::SetCheck(int state) {
    if (auto *b = static_cast<QAbstractButton *>(widget()))
        b->setChecked(state != BST_UNCHECKED);
}

// BM_SETCHECK returns 0 through the comma operator; other messages go to Control.
LResult CheckBox::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == BM_GETCHECK)
        return GetCheck();
    if (message == BM_SETCHECK)
        return SetCheck(int(wParam)), 0;
    return Control::WindowProc(message, wParam, lParam);
}

QWidget *RadioButton::createWidget(QWidget *parent) {
    auto *b = new QRadioButton(parent);
    // Groups are ours (by the Group style), and so is the none-checked state.
    b->setAutoExclusive(false);
    // choose() does the group clearing and the notification, so a click and a program call behave
    // alike.
    QObject::connect(b, &QRadioButton::clicked, b, [this] { choose(); });
    return b;
}

int RadioButton::GetCheck() const {
    auto *b = static_cast<QRadioButton *>(widget());
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void RadioButton::SetCheck(int state) {
    if (auto *b = static_cast<QRadioButton *>(widget()))
        b->setChecked(state != BST_UNCHECKED);
}

// Example: the children are R1(Group), R2, R3, E(Group), R4. Choosing R3 walks back to R1, then
// clears R1 and R2 and stops at E. Without any Group the walk starts at the first child. Controls
// in the range that are not radio buttons, or are no longer windows, are skipped.
void RadioButton::choose() {
    SetCheck(BST_CHECKED);
    // The group: from the nearest control at or before this one that starts
    // a group, up to the next control that starts one.
    if (Window *parent = GetParent()) {
        const auto &siblings = parent->children();
        auto self = std::find(siblings.begin(), siblings.end(), this);
        auto first = self;
        while (first != siblings.begin() && !((*first)->style() & Group))
            --first;
        for (auto it = first; it != siblings.end(); ++it) {
            if (it != first && ((*it)->style() & Group))
                break;
            if (auto *radio = dynamic_cast<RadioButton *>(*it); radio && radio != this && radio->IsWindow())
                radio->SetCheck(BST_UNCHECKED);
        }
    }
    // Sent after the others are cleared, so the parent reads the final state of the group.
    notifyParent(Notify::Clicked);
}

LResult RadioButton::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == BM_GETCHECK)
        return GetCheck();
    if (message == BM_SETCHECK)
        return SetCheck(int(wParam)), 0;
    return Control::WindowProc(message, wParam, lParam);
}

QWidget *GroupBox::createWidget(QWidget *parent) {
    return new QGroupBox(parent);
}

void GroupBox::SetWindowText(const std::string &text) {
    if (auto *g = static_cast<QGroupBox *>(widget()))
        g->setTitle(fromBytes(text));
}

std::string GroupBox::GetWindowText() const {
    auto *g = static_cast<QGroupBox *>(widget());
    return g ? toBytes(g->title()) : std::string();
}

void Static::SetIcon(int iconId) {
    auto *label = static_cast<QLabel *>(widget());
    if (!label)
        return;
    label->setAlignment(Qt::AlignCenter);
    // The pixmap is taken at the label's present size.
    label->setPixmap(toQIcon(iconId).pixmap(label->size()));
}

QWidget *Static::createWidget(QWidget *parent) {
    auto *label = new StaticWidget(parent);
    label->setTextFormat(Qt::PlainText);
    // Only left-aligned statics wrap; Dialog::giveTextsRoom grows only wrapped labels, so centred
    // or right-aligned text never gets more room.
    label->setWordWrap(!(style() & (Center | Right)));
    label->setAlignment((style() & Center)  ? Qt::AlignHCenter | Qt::AlignTop
                        : (style() & Right) ? Qt::AlignRight | Qt::AlignTop
                                            : Qt::AlignLeft | Qt::AlignTop);
    if (style() & Border)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

void Static::SetWindowText(const std::string &text) {
    if (auto *l = static_cast<QLabel *>(widget()))
        l->setText(fromBytes(text));
}

std::string Static::GetWindowText() const {
    auto *l = static_cast<QLabel *>(widget());
    return l ? toBytes(l->text()) : std::string();
}

QWidget *Edit::createWidget(QWidget *parent) {
    if (style() & MultiLine) {
        // Pastes in both forms go through taken(), the same rule as typed characters in OnChar.
        auto *e = new TextArea(parent);
        applyScrollStyle(e, style());
        e->setTabChangesFocus(true);
        e->takePaste = [this](const QString &text) { return taken(text); };
        // Fires on program changes too, including setPlainText in SetWindowText.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { notifyParent(Notify::Changed); });
        return e;
    }
    auto *e = new LineField(parent);
    e->takePaste = [this](const QString &text) { return taken(text); };
    if (style() & Password)
        e->setEchoMode(QLineEdit::Password);
    e->setAlignment((style() & Center)  ? Qt::AlignHCenter
                    : (style() & Right) ? Qt::AlignRight
                                        : Qt::AlignLeft);
    // Every change, the program's included, as the system's edit reports it.
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { notifyParent(Notify::Changed); });
    return e;
}

// Example: limit_ 10, text of 8 bytes with 3 selected leaves room for 10 - (8 - 3) = 5, so
// "abcdefg" is cut to "abcde". With Number, "a1b2" is first cut to "12". The length is counted as
// GetWindowText gives it, where a multi-line break is two bytes, and std::max keeps the room at 0
// when the program has set longer text.
QString Edit::taken(const QString &text) const {
    QString kept = text;
    // The system's edit refuses anything but digits here.
    if (style() & Number)
        kept.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    if (limit_ > 0)
        kept.truncate(std::max(0L, long(limit_) - (long(GetWindowText().size()) - selectedLength())));
    return kept;
}

long Edit::selectedLength() const {
    if (auto *line = qobject_cast<QLineEdit *>(widget()))
        return line->selectedText().size();
    if (auto *multi = qobject_cast<QPlainTextEdit *>(widget()))
        return multi->textCursor().selectedText().size();
    return 0;
}

void Edit::afterCreate(const std::string &text) {
    // This replaces the base afterCreate, which only sets the text, so the ReadOnly style has to
    // be applied here.
    SetReadOnly(style() & ReadOnly);
    SetWindowText(text);
}

void Edit::SetWindowText(const std::string &text) {
    QWidget *w = widget();
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        QString t = fromBytes(text);
        // setText with unchanged text would not emit textChanged, so the notification is sent
        // directly.
        if (line->text() == t) {
            // Setting the same text still counts as a change.
            notifyParent(Notify::Changed);
            return;
        }
        line->setText(t);
    } else if (auto *multi = qobject_cast<QPlainTextEdit *>(w)) {
        // Multi-line text is always reset, without the same-text check.
        multi->setPlainText(fromEditText(text));
    }
}

std::string Edit::GetWindowText() const {
    QWidget *w = widget();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return toBytes(line->text());
    if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
        return toEditText(multi->toPlainText());
    return {};
}

void Edit::OnChar(unsigned ch) {
    // Control characters below 0x20, such as Enter and Backspace, always pass through. A printable
    // character is dropped when taken() keeps nothing of it, for example a letter under Number or
    // any character once the limit is reached.
    if (ch >= 0x20 && taken(fromBytes(std::string(1, char(ch)))).isEmpty())
        return;
    Control::OnChar(ch);
}

void Edit::SetReadOnly(bool readOnly) {
    if (auto *line = qobject_cast<QLineEdit *>(widget()))
        line->setReadOnly(readOnly);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(widget()))
        multi->setReadOnly(readOnly);
    else
        return;
    // A field the user cannot change is drawn on the window's colour, so that
    // it does not look like one waiting for input.
    QPalette palette = widget()->palette();
    const QPalette standard = QApplication::palette(widget());
    // Read-only takes the application's Window colour, and writable takes back the standard Base,
    // so switching back and forth restores the normal look.
    palette.setColor(QPalette::Base, standard.color(readOnly ? QPalette::Window : QPalette::Base));
    widget()->setPalette(palette);
}

bool Edit::IsReadOnly() const {
    if (auto *line = qobject_cast<QLineEdit *>(widget()))
        return line->isReadOnly();
    if (auto *multi = qobject_cast<QPlainTextEdit *>(widget()))
        return multi->isReadOnly();
    return false;
}

void Edit::LimitText(int maxChars) {
    // Only stored here; taken() enforces it on the next typed or pasted text.
    limit_ = maxChars;
}

void Edit::SetSel(int start, int end) {
    if (auto *line = qobject_cast<QLineEdit *>(widget())) {
        int length = int(line->text().size());
        // A negative start clears the selection. A negative or too large end runs to the end of
        // the text, so SetSel(1, -1) on "hello" selects "ello".
        if (start < 0) {
            line->deselect();
            return;
        }
        if (end < 0 || end > length)
            end = length;
        line->setSelection(start, end - start);
    } else if (auto *multi = qobject_cast<QPlainTextEdit *>(widget())) {
        QTextCursor c = multi->textCursor();
        // Minus one for the paragraph separator that the document keeps at its end; both positions
        // are clamped to this length.
        int length = multi->document()->characterCount() - 1;
        if (start < 0) {
            c.clearSelection();
        } else {
            c.setPosition(std::min(start, length));
            c.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
        }
        multi->setTextCursor(c);
    }
}

// Program text is not filtered by taken(), so Number and the limit do not apply to it.
void Edit::ReplaceSel(const std::string &text) {
    if (auto *line = qobject_cast<QLineEdit *>(widget()))
        line->insert(fromBytes(text));
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(widget()))
        multi->insertPlainText(fromEditText(text));
}

} // namespace ui
