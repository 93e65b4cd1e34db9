#include "ui/value_controls.h"

#include "ui/text_area.h"
#include "ui/text_codec.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QValidator>

namespace ui {
namespace {

QDate toQDate(const Date &d) {
    return QDate(d.year, d.month, d.day);
}
Date fromQDate(const QDate &d) {
    return {d.year(), d.month(), d.day()};
}
bool before(const Date &a, const Date &b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

QList<QLineEdit *> ipFields(const Control *c) {
    return c->widget() ? c->widget()->findChildren<QLineEdit *>() : QList<QLineEdit *>();
}

// The dialogs were laid out for a font whose digits are narrower than ours:
// whenever the address box is sized, its fields' font steps down until
// "255" shows whole in a field (a line edit keeps 2 pixels on either side).
class IpFieldFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            fit(static_cast<QWidget *>(watched));
        return false;
    }

private:
    static void fit(QWidget *box) {
        QList<QLineEdit *> fields = box->findChildren<QLineEdit *>();
        if (fields.isEmpty())
            return;
        constexpr int LINE_EDIT_MARGINS = 4;
        int room = (box->contentsRect().width() - dotsWidth(box)) / int(fields.size()) - LINE_EDIT_MARGINS;
        QFont font = box->font();
        while (!smallest(font) && QFontMetrics(font).horizontalAdvance(QStringLiteral("255")) > room) {
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() - 0.5);
            else
                font.setPixelSize(font.pixelSize() - 1);
        }
        for (QLineEdit *field : fields)
            field->setFont(font);
    }
    // Fonts are given in points or, on some platforms, in pixels.
    static bool smallest(const QFont &font) {
        constexpr double SMALLEST_POINTS = 6.0;
        constexpr int SMALLEST_PIXELS = 8;
        return font.pointSizeF() > 0 ? font.pointSizeF() <= SMALLEST_POINTS
                                     : font.pixelSize() <= SMALLEST_PIXELS;
    }
    static int dotsWidth(QWidget *box) {
        int width = 0;
        for (QLabel *dot : box->findChildren<QLabel *>())
            width += dot->width();
        return width;
    }
};

// A field takes a number from 0 to 255. A dot within pasted text leaves the
// field as an intermediate text that the control then spreads over this
// field and the ones after it (a typed dot never gets here: see IpField).
class IpFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        QStringList pieces = input.split(QLatin1Char('.'));
        if (pieces.size() > 4)
            return Invalid;
        for (const QString &piece : pieces) {
            if (piece.size() > 3)
                return Invalid;
            for (QChar c : piece)
                if (!c.isDigit())
                    return Invalid;
            if (piece.toUInt() > 255)
                return Invalid;
        }
        return pieces.size() == 1 ? Acceptable : Intermediate;
    }
};

// Spreads a field's dotted text: the first number stays in field `from`, the
// following ones go to the fields after it, and the focus moves to the field
// of the last piece. A trailing dot moves on to a field that keeps its text,
// selected so that typing replaces it; a dot in an empty field stays there.
void spreadDotted(const QList<QLineEdit *> &fields, int from) {
    QStringList pieces = fields[from]->text().split(QLatin1Char('.'));
    if (pieces.size() == 1)
        return;
    if (pieces[0].isEmpty() && pieces.size() == 2 && pieces[1].isEmpty()) {
        fields[from]->clear();
        return;
    }
    int last = from;
    for (int i = 0; i < pieces.size() && from + i < fields.size(); ++i) {
        last = from + i;
        if (i == 0 || !pieces[i].isEmpty())
            fields[last]->setText(pieces[i]);
    }
    fields[last]->setFocus(Qt::TabFocusReason);
    if (last != from && pieces[last - from].isEmpty())
        fields[last]->selectAll();
    else
        fields[last]->end(false);
}

// A typed dot ends the field wherever the caret is, so that a dot typed in
// the middle of a number cannot split it: it replaces a selection, as any
// typed character does, then moves the focus on to the next field with its
// number selected, as a dot typed after the number does. In an empty field
// or the last one it goes nowhere.
class IpField : public LineField {
public:
    using LineField::LineField;
    QLineEdit *next = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->text() != QLatin1String(".") ||
            (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            LineField::keyPressEvent(e);
            return;
        }
        e->accept();
        if (hasSelectedText())
            del();
        if (text().isEmpty() || !next)
            return;
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
};

} // namespace

// --- IpAddress

QWidget *IpAddress::createWidget(QWidget *parent) {
    // One sunken box around four borderless fields and their dots, so that
    // three digits fit in each field of a control laid out for a small font.
    auto *box = new QFrame(parent);
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box->setBackgroundRole(QPalette::Base);
    box->setAutoFillBackground(true);
    box->installEventFilter(new IpFieldFitter(box));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<QLineEdit *> fields;
    IpField *previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // As wide as the label lays its dot out: in a slanted or
            // script font that is wider than the dot's advance.
            auto *dot = new QLabel(QStringLiteral("."), box);
            dot->setFixedWidth(dot->sizeHint().width());
            layout->addWidget(dot);
        }
        auto *field = new IpField(box);
        if (previous)
            previous->next = field;
        previous = field;
        field->setFrame(false);
        field->setTextMargins(0, 0, 0, 0);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setValidator(new IpFieldValidator(field));
        field->setAlignment(Qt::AlignHCenter);
        layout->addWidget(field, 1);
        fields.append(field);
    }
    for (int i = 0; i < 4; ++i)
        QObject::connect(fields[i], &QLineEdit::textEdited, fields[i], [this, fields, i] {
            spreadDotted(fields, i);
            notifyParent(Notify::Changed);
        });
    return box;
}

void IpAddress::afterCreate(const std::string &) {
    if (QWidget *w = widget())
        w->setFocusProxy(w->findChild<QLineEdit *>(QStringLiteral("field0")));
}

int IpAddress::GetAddress(std::uint32_t &address) const {
    address = 0;
    int filled = 0;
    QWidget *w = widget();
    for (int i = 0; w && i < 4; ++i) {
        auto *field = w->findChild<QLineEdit *>(QStringLiteral("field%1").arg(i));
        std::uint32_t value = 0;
        if (field && !field->text().isEmpty()) {
            ++filled;
            value = std::min(255u, field->text().toUInt());
        }
        address = address << 8 | value;
    }
    return filled;
}

void IpAddress::SetAddress(std::uint32_t address) {
    QWidget *w = widget();
    for (int i = 0; w && i < 4; ++i)
        if (auto *field = w->findChild<QLineEdit *>(QStringLiteral("field%1").arg(i)))
            field->setText(QString::number(address >> (24 - 8 * i) & 0xFF));
}

void IpAddress::ClearAddress() {
    for (QLineEdit *field : ipFields(this))
        field->clear();
}

bool IpAddress::IsBlank() const {
    for (QLineEdit *field : ipFields(this))
        if (!field->text().isEmpty())
            return false;
    return true;
}

// --- SpinButton

QWidget *SpinButton::createWidget(QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto *arrow = new QToolButton(box);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(arrow, &QToolButton::clicked, arrow, [this, up] { press(up); });
        layout->addWidget(arrow);
    }
    return box;
}

void SpinButton::afterCreate(const std::string &) {}

void SpinButton::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    SetPos(pos_);
}

void SpinButton::GetRange(int &lower, int &upper) const {
    lower = lower_;
    upper = upper_;
}

void SpinButton::SetPos(int pos) {
    pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
}

void SpinButton::press(bool up) {
    // The up arrow moves towards the upper end of the range, which for the
    // default range 100..0 is towards smaller numbers.
    int delta = (up ? 1 : -1) * (upper_ >= lower_ ? 1 : -1);
    notifyParent(Notify::DeltaPos, -1, -1, delta);
    if (IsWindow())
        SetPos(pos_ + delta);
}

// --- DatePicker

QWidget *DatePicker::createWidget(QWidget *parent) {
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    QObject::connect(edit, &QDateEdit::userDateChanged, edit, [this](const QDate &d) {
        if (blockEcho_)
            return;
        pick(fromQDate(d));
    });
    return edit;
}

// The field still takes a date half typed into it as it goes (its focus
// leaves it): the control, going too, hears nothing of it.
DatePicker::~DatePicker() {
    if (QWidget *w = widget())
        w->blockSignals(true);
}

void DatePicker::afterCreate(const std::string &) {
    SetTime(value_);
}

void DatePicker::SetTime(const Date &date) {
    // The program may hold any date, also one the user could not pick.
    value_ = date;
    if (auto *edit = static_cast<QDateEdit *>(widget())) {
        blockEcho_ = true;
        edit->setDate(toQDate(date));
        blockEcho_ = false;
    }
}

void DatePicker::SetRange(const Date &min, const Date &max) {
    min_ = min;
    max_ = max;
}

void DatePicker::pick(const Date &date) {
    Date d = date;
    if (before(d, min_))
        d = min_;
    if (before(max_, d))
        d = max_;
    SetTime(d);
    notifyParent(Notify::DateChange);
}

// --- ProgressBar

QWidget *ProgressBar::createWidget(QWidget *parent) {
    auto *bar = new QProgressBar(parent);
    bar->setOrientation((style() & Vertical) ? Qt::Vertical : Qt::Horizontal);
    bar->setTextVisible(false);
    return bar;
}

void ProgressBar::afterCreate(const std::string &) {
    SetRange(0, 100);
    SetPos(0);
}

void ProgressBar::SetRange(int lower, int upper) {
    if (auto *bar = static_cast<QProgressBar *>(widget()))
        bar->setRange(lower, upper);
}

int ProgressBar::SetPos(int pos) {
    auto *bar = static_cast<QProgressBar *>(widget());
    if (!bar)
        return 0;
    int previous = bar->value();
    bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
    return previous;
}

int ProgressBar::GetPos() const {
    auto *bar = static_cast<QProgressBar *>(widget());
    return bar ? bar->value() : 0;
}

int ProgressBar::StepIt() {
    auto *bar = static_cast<QProgressBar *>(widget());
    if (!bar)
        return 0;
    int previous = bar->value();
    int next = previous + step_;
    // Past the end it wraps to the start, as the system's bar does.
    if (next > bar->maximum())
        next = bar->minimum() + (next - bar->maximum()) % std::max(1, bar->maximum() - bar->minimum());
    bar->setValue(next);
    return previous;
}

// --- Slider

QWidget *Slider::createWidget(QWidget *parent) {
    auto *slider = new QSlider((style() & Vertical) ? Qt::Vertical : Qt::Horizontal, parent);
    QObject::connect(slider, &QSlider::actionTriggered, slider, [this, slider](int) {
        // The action has not moved the slider yet: report after it has, if
        // the control is still there then. The widget, which holds the
        // call, goes later than a control ended in between.
        QMetaObject::invokeMethod(
            slider,
            [this, self = GetSafeHwnd()] {
                if (ui::IsWindow(self))
                    notifyParent(Notify::Scroll);
            },
            Qt::QueuedConnection);
    });
    return slider;
}

void Slider::SetRange(int lower, int upper) {
    if (auto *s = static_cast<QSlider *>(widget()))
        s->setRange(lower, upper);
}

int Slider::GetPos() const {
    auto *s = static_cast<QSlider *>(widget());
    return s ? s->value() : 0;
}

void Slider::SetPos(int pos) {
    if (auto *s = static_cast<QSlider *>(widget()))
        s->setValue(pos);
}

} // namespace ui
