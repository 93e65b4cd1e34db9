// The controls that hold one value: numerics, strings, text boxes, text
// messages, command buttons, toggles, switches, LEDs and canvases.
#include "panel/control_base.h"
#include "panel/list_kinds.h"
#include "panel/timer_control.h"

#include "ui/text_area.h"
#include "ui/text_codec.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

namespace panel {
namespace {

QColor colourOf(int rgb) {
    // Splits 0xRRGGBB into its channels; for example 0x336699 gives red 0x33, green 0x66 and blue
    // 0x99. The shift binds tighter than the &.
    return QColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

bool isColour(const Value &v) {
    // Accepts 0 through 0xFFFFFF. A negative value or one with bits above the low 24 is refused.
    return v.i >= 0 && v.i <= 0xFFFFFF;
}

// A spin box that can show no value: while its value is unknown its text is
// empty, however often the box redraws it. Its size stays that of the
// numbers it can show, so that a blank field keeps its place.
template <class Box> class MaybeUnknownBox : public Box {
public:
    // The box's field takes text by the rule of every single-line field.
    explicit MaybeUnknownBox(QWidget *parent) : Box(parent) {
        auto *field = new ui::LineField(this);
        // The replacement keeps the object name the box gave its own edit.
        field->setObjectName(this->lineEdit()->objectName());
        this->setLineEdit(field);
    }
    using Number = decltype(std::declval<const Box &>().value());
    void setUnknown(bool unknown) {
        unknown_ = unknown;
        // The box redraws its text from its value after this.
        this->setSpecialValueText(this->specialValueText());
    }
    // What the user types or pastes is as long as the longest number the
    // box can show: a paste of a large clipboard is cut there before the box
    // checks it, instead of the box checking the whole of it.
    void fitInputLength() {
        // While sizing_ is set, textFromValue gives real numbers even when unknown. For example, a
        // range of -100 to 5 gives a longest text of 4 characters and a limit of 5.
        Sizing sizing(sizing_);
        qsizetype longest = std::max(this->textFromValue(this->minimum()).size(),
                                     this->textFromValue(this->maximum()).size());
        this->lineEdit()->setMaxLength(int(longest) + 1);
    }
    QSize sizeHint() const override {
        // The size is measured with the number texts, so a blank unknown box is not drawn
        // narrower.
        Sizing sizing(sizing_);
        return Box::sizeHint();
    }
    QSize minimumSizeHint() const override {
        Sizing sizing(sizing_);
        return Box::minimumSizeHint();
    }

protected:
    QString textFromValue(Number v) const override {
        // The text is empty only while the value is unknown and the box is not being measured.
        return unknown_ && !sizing_ ? QString() : Box::textFromValue(v);
    }

private:
    struct Sizing {
        // Sets the flag for the guard's lifetime and clears it when the guard goes out of scope.
        explicit Sizing(bool &flag) : flag(flag) { flag = true; }
        ~Sizing() { flag = false; }
        bool &flag;
    };
    bool unknown_ = false;
    // mutable because the const size hints set it.
    mutable bool sizing_ = false;
};

// Numeric: an int or double field with a range, an increment and a format.
// The user's value is taken on Enter, an arrow or leaving the field.
class NumericControl : public PanelControl {
public:
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        // Reads dataType_ after PanelControl::configure, so that call must come first.
        isDouble_ = dataType_ == VAL_DOUBLE;
        auto *box = static_cast<QAbstractSpinBox *>(widget());
        // With keyboard tracking off, valueChanged fires only on Enter, an arrow or leaving the
        // field, not on each key.
        box->setKeyboardTracking(false);
        box->setMinimumWidth(charsWide(int(def.integer("width", 10))));
        if (isDouble_) {
            auto *s = doubleBox();
            s->setDecimals(int(def.integer("precision", 2)));
            s->setRange(def.number("min", -1e300), def.number("max", 1e300));
            s->setSingleStep(def.number("inc", 1.0));
            // The default value is 0 moved into the range; for example, a range of 5 to 10 starts
            // at 5.
            s->setValue(def.number("value", std::clamp(0.0, s->minimum(), s->maximum())));
            QObject::connect(s, &QDoubleSpinBox::valueChanged, [this](double) { userChanged(); });
        } else {
            auto *s = intBox();
            s->setRange(int(def.integer("min", INT_MIN)), int(def.integer("max", INT_MAX)));
            s->setSingleStep(int(def.integer("inc", 1)));
            // Only the word "hex" selects base 16; any other format shows decimal.
            s->setDisplayIntegerBase(def.text("format", "decimal") == "hex" ? 16 : 10);
            s->setValue(int(def.integer("value", std::clamp(0, s->minimum(), s->maximum()))));
            QObject::connect(s, &QSpinBox::valueChanged, [this](int) { userChanged(); });
        }
        fitInputLength();
        // The user's first change is compared against the configured value.
        committed_ = held();
    }

    int setValue(const Value &v) override {
        // Program sets raise no events; the user-change handler never sees them.
        QSignalBlocker block(widget());
        if (isDouble_)
            doubleBox()->setValue(v.d);
        else
            intBox()->setValue(v.i);
        // The spin box clamps to its range, so committed_ takes the value actually held; for
        // example, 15 in a range of 0 to 10 is 10.
        committed_ = held();
        setUnknown(false);
        return 0;
    }
    int getValue(Value &v) const override {
        // An unknown value is reported as an error, not as the number hidden in the box.
        if (unknown_)
            return UIE_VALUE_UNKNOWN;
        v = held();
        return 0;
    }

    int setAttribute(int attribute, const Value &v) override {
        int result = setNumericAttribute(attribute, v);
        // Each attribute is refitted, since a new range, precision or format changes the longest
        // text.
        fitInputLength();
        return result;
    }
    int setNumericAttribute(int attribute, const Value &v) {
        // A new range can move the value and emit valueChanged. The blocker keeps that from
        // reading as the user's change.
        QSignalBlocker block(widget());
        switch (attribute) {
        case ATTR_VALUE_UNKNOWN:
            setUnknown(v.i != 0);
            return 0;
        case ATTR_MIN_VALUE:
        case ATTR_MAX_VALUE: {
            bool min = attribute == ATTR_MIN_VALUE;
            if (isDouble_) {
                // One bound changes and the other stays. For example, a range of 0 to 10 given a
                // minimum of 20 makes lo 20 above hi 10, which is refused.
                double lo = min ? v.d : doubleBox()->minimum(), hi = min ? doubleBox()->maximum() : v.d;
                if (lo > hi || !std::isfinite(v.d))
                    return UIE_BAD_ATTRIBUTE_VALUE;
                doubleBox()->setRange(lo, hi);
            } else {
                int lo = min ? v.i : intBox()->minimum(), hi = min ? intBox()->maximum() : v.i;
                if (lo > hi)
                    return UIE_BAD_ATTRIBUTE_VALUE;
                intBox()->setRange(lo, hi);
            }
            // The range may have clamped the value, so committed_ follows it.
            committed_ = held();
            return 0;
        }
        case ATTR_INCR_VALUE:
            // !(v.d > 0) also refuses NaN along with 0 and negatives.
            if (isDouble_ ? !(v.d > 0) : v.i <= 0)
                return UIE_BAD_ATTRIBUTE_VALUE;
            isDouble_ ? doubleBox()->setSingleStep(v.d) : intBox()->setSingleStep(v.i);
            return 0;
        case ATTR_PRECISION:
            if (!isDouble_)
                return UIE_BAD_ATTRIBUTE;
            if (v.i < 0 || v.i > 15)
                return UIE_BAD_ATTRIBUTE_VALUE;
            doubleBox()->setDecimals(v.i);
            return 0;
        case ATTR_FORMAT:
            if (isDouble_)
                return UIE_BAD_ATTRIBUTE;
            if (v.i != VAL_DECIMAL_FORMAT && v.i != VAL_HEX_FORMAT)
                return UIE_BAD_ATTRIBUTE_VALUE;
            intBox()->setDisplayIntegerBase(v.i == VAL_HEX_FORMAT ? 16 : 10);
            return 0;
        default:
            return PanelControl::setAttribute(attribute, v);
        }
    }
    int getAttribute(int attribute, Value &v) const override {
        switch (attribute) {
        case ATTR_VALUE_UNKNOWN:
            v = Value::ofInt(unknown_);
            return 0;
        case ATTR_MIN_VALUE:
            v = isDouble_ ? Value::ofDouble(doubleBox()->minimum()) : Value::ofInt(intBox()->minimum());
            return 0;
        case ATTR_MAX_VALUE:
            v = isDouble_ ? Value::ofDouble(doubleBox()->maximum()) : Value::ofInt(intBox()->maximum());
            return 0;
        case ATTR_INCR_VALUE:
            v = isDouble_ ? Value::ofDouble(doubleBox()->singleStep()) : Value::ofInt(intBox()->singleStep());
            return 0;
        case ATTR_PRECISION:
            if (!isDouble_)
                return UIE_BAD_ATTRIBUTE;
            v = Value::ofInt(doubleBox()->decimals());
            return 0;
        case ATTR_FORMAT:
            if (isDouble_)
                return UIE_BAD_ATTRIBUTE;
            v = Value::ofInt(intBox()->displayIntegerBase() == 16 ? VAL_HEX_FORMAT : VAL_DECIMAL_FORMAT);
            return 0;
        default:
            return PanelControl::getAttribute(attribute, v);
        }
    }

protected:
    QWidget *createWidget(QWidget *parent) override {
        // The kind is known only from the description; both start as int and
        // the double kind swaps its widget in createWidget's place.
        if (pendingDouble)
            return new DoubleBox(parent);
        return new IntBox(parent);
    }

public:
    // Set by makeControl from the description's data type, before the widget is created.
    bool pendingDouble = false;

private:
    // Signals are blocked while the program sets values, so a change seen
    // here is the user's.
    void userChanged() {
        // A signal that leaves the value equal to committed_ raises nothing.
        Value now = held();
        if (now == committed_)
            return;
        committed_ = now;
        // The handle and id are taken first because the VAL_CHANGED handler may remove this
        // control. COMMIT is raised only if the same control is still found under them.
        int handle = panelHandle(), id = GetDlgCtrlID();
        raise(EVENT_VAL_CHANGED);
        if (controlOf(handle, id) == this)
            raise(EVENT_COMMIT);
    }
    // The value the field holds, shown or not.
    Value held() const {
        return isDouble_ ? Value::ofDouble(doubleBox()->value()) : Value::ofInt(intBox()->value());
    }
    void fitInputLength() { isDouble_ ? doubleBox()->fitInputLength() : intBox()->fitInputLength(); }
    void setUnknown(bool unknown) {
        // Nothing happens when the state is unchanged, so the box is redrawn only on a real
        // change.
        if (unknown == unknown_)
            return;
        unknown_ = unknown;
        isDouble_ ? doubleBox()->setUnknown(unknown) : intBox()->setUnknown(unknown);
        applyShown();
    }
    using IntBox = MaybeUnknownBox<QSpinBox>;
    using DoubleBox = MaybeUnknownBox<QDoubleSpinBox>;
    IntBox *intBox() const { return static_cast<IntBox *>(widget()); }
    DoubleBox *doubleBox() const { return static_cast<DoubleBox *>(widget()); }
    bool isDouble_ = false;
    // The value last set by the program or last reported as the user's; user changes are compared
    // against it.
    Value committed_;
};

// String: one line; the user's text is taken on Enter.
class StringControl : public PanelControl {
public:
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        edit()->setMinimumWidth(charsWide(int(def.integer("width", 20))));
        // A maxlen of 0 means no limit.
        setMaxLength(int(def.integer("maxlen", 0)));
        // The starting text is cut to the limit just set.
        setValue(Value::ofString(def.text("value")));
        QObject::connect(edit(), &QLineEdit::returnPressed, [this] {
            int handle = panelHandle(), id = GetDlgCtrlID();
            std::string now = ui::toBytes(edit()->text());
            // Enter raises VAL_CHANGED only when the text differs from the one taken before. It
            // raises COMMIT in either case, unless the control is gone.
            if (now != committed_) {
                committed_ = now;
                raise(EVENT_VAL_CHANGED);
            }
            if (controlOf(handle, id) == this)
                raise(EVENT_COMMIT);
        });
    }
    int setValue(const Value &v) override {
        // The cut counts bytes; for example, a limit of 3 makes "abcdef" into "abc". A limit of 0
        // keeps everything.
        std::string text = maxLength_ > 0 && int(v.s.size()) > maxLength_ ? v.s.substr(0, maxLength_) : v.s;
        edit()->setText(ui::fromBytes(text));
        committed_ = text;
        return 0;
    }
    int getValue(Value &v) const override {
        v = Value::ofString(ui::toBytes(edit()->text()));
        return 0;
    }
    int setAttribute(int attribute, const Value &v) override {
        if (attribute != ATTR_MAX_ENTRY_LENGTH)
            return PanelControl::setAttribute(attribute, v);
        // Limits from 0 (no limit) to 65535 are taken.
        if (v.i < 0 || v.i > 65535)
            return UIE_BAD_ATTRIBUTE_VALUE;
        setMaxLength(v.i);
        return 0;
    }
    int getAttribute(int attribute, Value &v) const override {
        if (attribute != ATTR_MAX_ENTRY_LENGTH)
            return PanelControl::getAttribute(attribute, v);
        v = Value::ofInt(maxLength_);
        return 0;
    }

protected:
    QWidget *createWidget(QWidget *parent) override { return new ui::LineField(parent); }

private:
    // The field cuts its text to a lower limit: the value taken before is cut
    // alike, since the cut is the program's change, not the user's.
    void setMaxLength(int n) {
        maxLength_ = n;
        // 0 lifts the field's limit by giving it the largest int.
        edit()->setMaxLength(n > 0 ? n : std::numeric_limits<int>::max());
        if (n > 0 && int(committed_.size()) > n)
            committed_.resize(std::size_t(n));
    }
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    int maxLength_ = 0;
    std::string committed_;
};

// A multi-line text box. Its value is the whole text, and append adds text through appendPlainText
// without replacing the text that is there.
class TextBoxControl : public PanelControl {
public:
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        box()->setMinimumWidth(charsWide(int(def.integer("width", 30))));
        // The minimum height is given in text lines, 4 by default.
        box()->setMinimumHeight(linesHigh(int(def.integer("lines", 4))));
        setValue(Value::ofString(def.text("value")));
    }
    int setValue(const Value &v) override {
        box()->setPlainText(ui::fromBytes(v.s));
        return 0;
    }
    int getValue(Value &v) const override {
        v = Value::ofString(ui::toBytes(box()->toPlainText()));
        return 0;
    }
    void append(const std::string &text) { box()->appendPlainText(ui::fromBytes(text)); }

protected:
    QWidget *createWidget(QWidget *parent) override { return new ui::TextArea(parent); }

private:
    QPlainTextEdit *box() const { return static_cast<QPlainTextEdit *>(widget()); }
};

// A text message: its label is the text it shows.
class TextControl : public PanelControl {
public:
    QLayout *cell() override {
        // The text is set again each time the cell is built, so a value set before the layout
        // existed is shown.
        text()->setText(ui::fromBytes(shown_));
        return PanelControl::cell();
    }
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        shown_ = labelText_;
        // The label now lives only in shown_, where the value accessors read it.
        labelText_.clear(); // shown by the control itself, not by a caption
    }
    int setValue(const Value &v) override {
        shown_ = v.s;
        text()->setText(ui::fromBytes(v.s));
        return 0;
    }
    int getValue(Value &v) const override {
        v = Value::ofString(shown_);
        return 0;
    }
    int setAttribute(int attribute, const Value &v) override {
        // The label text and the value are the same string.
        return attribute == ATTR_LABEL_TEXT ? setValue(v) : PanelControl::setAttribute(attribute, v);
    }
    int getAttribute(int attribute, Value &v) const override {
        return attribute == ATTR_LABEL_TEXT ? getValue(v) : PanelControl::getAttribute(attribute, v);
    }

protected:
    QWidget *createWidget(QWidget *parent) override { return new QLabel(parent); }

private:
    QLabel *text() const { return static_cast<QLabel *>(widget()); }
    std::string shown_;
};

// Command buttons, toggles and switches: buttons whose label is their text.
class ButtonControl : public PanelControl {
public:
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        caption_ = labelText_;
        // Cleared so the label appears only on the button, not as a separate caption.
        labelText_.clear();
        button()->setText(ui::fromBytes(caption_));
        // Only toggles are made checkable here. Switches are check boxes, which are checkable
        // already.
        if (kind_ == Kind::Toggle)
            button()->setCheckable(true);
        // Toggles and switches start checked only when "value" is exactly 1.
        if (kind_ != Kind::Button)
            button()->setChecked(def.integer("value", 0) == 1);
        if (const Token *c = def.attr("color"))
            setFace(int(c->i));
        QObject::connect(button(), &QAbstractButton::clicked, [this] {
            int handle = panelHandle(), id = GetDlgCtrlID();
            // A command button has no value, so a click raises only COMMIT.
            if (kind_ != Kind::Button)
                raise(EVENT_VAL_CHANGED);
            if (controlOf(handle, id) == this)
                raise(EVENT_COMMIT);
        });
    }
    // The caption is returned because labelText_ was cleared in configure.
    std::string GetWindowText() const override { return caption_; }
    int setValue(const Value &v) override {
        // A command button has no value to set or get.
        if (kind_ == Kind::Button)
            return UIE_WRONG_CONTROL_KIND;
        button()->setChecked(v.i != 0);
        return 0;
    }
    int getValue(Value &v) const override {
        if (kind_ == Kind::Button)
            return UIE_WRONG_CONTROL_KIND;
        v = Value::ofInt(button()->isChecked() ? 1 : 0);
        return 0;
    }
    int setAttribute(int attribute, const Value &v) override {
        switch (attribute) {
        case ATTR_LABEL_TEXT:
            caption_ = v.s;
            button()->setText(ui::fromBytes(v.s));
            return 0;
        case ATTR_CMD_BUTTON_COLOR:
            // Only a command button takes a colour, and it must be a valid 0xRRGGBB.
            if (kind_ != Kind::Button)
                return UIE_BAD_ATTRIBUTE;
            if (!isColour(v))
                return UIE_BAD_ATTRIBUTE_VALUE;
            setFace(v.i);
            return 0;
        default:
            return PanelControl::setAttribute(attribute, v);
        }
    }
    int getAttribute(int attribute, Value &v) const override {
        switch (attribute) {
        case ATTR_LABEL_TEXT:
            v = Value::ofString(caption_);
            return 0;
        case ATTR_CMD_BUTTON_COLOR:
            if (kind_ != Kind::Button)
                return UIE_BAD_ATTRIBUTE;
            v = Value::ofInt(face_);
            return 0;
        default:
            return PanelControl::getAttribute(attribute, v);
        }
    }

protected:
    QWidget *createWidget(QWidget *parent) override {
        // pendingSwitch is set by makeControl before the widget is made, and picks a check box for
        // switches.
        if (pendingSwitch)
            return new QCheckBox(parent);
        return new QPushButton(parent);
    }

public:
    bool pendingSwitch = false;

private:
    void setFace(int rgb) {
        face_ = rgb;
        QPalette p = button()->palette();
        p.setColor(QPalette::Button, colourOf(rgb));
        button()->setPalette(p);
        // Auto-fill is turned on together with the palette colour.
        button()->setAutoFillBackground(true);
    }
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    std::string caption_;
    // The colour reported until one is set.
    int face_ = VAL_LT_GRAY;
};

// The LED: a lamp in its on or off colour, its label beside it.
class LedWidget : public QWidget {
public:
    using QWidget::QWidget;
    bool on = false;
    int onColour = VAL_RED;
    int offColour = VAL_DK_GRAY;
    QSize sizeHint() const override {
        // A square as tall as a line of text.
        int h = fontMetrics().height();
        return {h, h};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The lamp is 2 px smaller than the shorter side and centred. For example, a 20 by 14
        // widget gives a diameter of 12 at (4, 1).
        int d = std::min(width(), height()) - 2;
        p.setPen(QPen(palette().color(QPalette::Dark), 1));
        QColor c = colourOf(on ? onColour : offColour);
        // A disabled lamp is drawn lighter.
        if (!isEnabled())
            c = c.lighter(150);
        p.setBrush(c);
        p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
    }
};

class LedControl : public PanelControl {
public:
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        led()->on = def.integer("value", 0) == 1;
        led()->onColour = int(def.integer("on_color", VAL_RED));
        led()->offColour = int(def.integer("off_color", VAL_DK_GRAY));
        led()->setMinimumSize(led()->sizeHint());
    }
    QLayout *cell() override {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(widget());
        // The caption takes the rest of the cell, which is all the room a
        // longer caption set later gets.
        row->addWidget(makeLabel(), 1);
        applyShown();
        return row;
    }
    int setValue(const Value &v) override {
        // Any non-zero value lights the lamp; update() schedules the repaint.
        led()->on = v.i != 0;
        led()->update();
        return 0;
    }
    int getValue(Value &v) const override {
        v = Value::ofInt(led()->on ? 1 : 0);
        return 0;
    }
    int setAttribute(int attribute, const Value &v) override {
        if (attribute != ATTR_ON_COLOR && attribute != ATTR_OFF_COLOR)
            return PanelControl::setAttribute(attribute, v);
        if (!isColour(v))
            return UIE_BAD_ATTRIBUTE_VALUE;
        (attribute == ATTR_ON_COLOR ? led()->onColour : led()->offColour) = v.i;
        led()->update();
        return 0;
    }
    int getAttribute(int attribute, Value &v) const override {
        if (attribute != ATTR_ON_COLOR && attribute != ATTR_OFF_COLOR)
            return PanelControl::getAttribute(attribute, v);
        v = Value::ofInt(attribute == ATTR_ON_COLOR ? led()->onColour : led()->offColour);
        return 0;
    }

protected:
    QWidget *createWidget(QWidget *parent) override { return new LedWidget(parent); }

private:
    LedWidget *led() const { return static_cast<LedWidget *>(widget()); }
};

class CanvasControl : public PanelControl {
public:
    void configure(const ControlDef &def) override {
        PanelControl::configure(def);
        // The size is given in characters and lines: 40 by 10 unless the description says
        // otherwise.
        widget()->setMinimumSize(charsWide(int(def.integer("width", 40))),
                                 linesHigh(int(def.integer("lines", 10))));
    }

protected:
    QWidget *createWidget(QWidget *parent) override {
        auto *f = new QFrame(parent);
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    }
};

} // namespace

std::unique_ptr<PanelControl> makeControl(const ControlDef &def) {
    // Returns a control that is not configured yet. The flags that createWidget reads are set
    // here, before its widget is made. Ring, list and check list go to makeItemsControl, and a
    // kind not listed gives nullptr.
    switch (def.kind) {
    case Kind::Numeric: {
        auto c = std::make_unique<NumericControl>();
        c->pendingDouble = dataTypeOf(def) == VAL_DOUBLE;
        return c;
    }
    case Kind::String:
        return std::make_unique<StringControl>();
    case Kind::TextBox:
        return std::make_unique<TextBoxControl>();
    case Kind::Text:
        return std::make_unique<TextControl>();
    case Kind::Button:
    case Kind::Toggle:
    case Kind::Switch: {
        auto c = std::make_unique<ButtonControl>();
        c->pendingSwitch = def.kind == Kind::Switch;
        return c;
    }
    case Kind::Led:
        return std::make_unique<LedControl>();
    case Kind::Canvas:
        return std::make_unique<CanvasControl>();
    case Kind::Ring:
    case Kind::List:
    case Kind::CheckList:
        return makeItemsControl(def);
    case Kind::Timer:
        return std::make_unique<TimerControl>();
    }
    return nullptr;
}

int appendTextBox(PanelControl &control, const std::string &text) {
    // Any control other than a text box is refused with UIE_WRONG_CONTROL_KIND.
    auto *box = dynamic_cast<TextBoxControl *>(&control);
    if (!box)
        return UIE_WRONG_CONTROL_KIND;
    box->append(text);
    return 0;
}

} // namespace panel
