#include "panel/control_base.h"

#include "panel/panel_window.h"

#include <ui/text_codec.h>
#include <ui/window_impl.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace panel {

Panel &PanelControl::panel() const {
    return *static_cast<Panel *>(GetParent());
}

int PanelControl::panelHandle() const {
    return GetParent() ? panel().handle() : 0;
}

namespace {

// The window system's time of the mouse press being handled: a double click
// is told by when the user pressed, not by when the program got round to the
// presses (a callback that takes a while neither splits a double click nor
// makes one of two clicks).
class PressTimes : public QObject {
public:
    using QObject::QObject;
    quint64 last = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonPress)
            last = static_cast<QMouseEvent *>(e)->timestamp();
        return false;
    }
};

PressTimes &pressTimes() {
    static PressTimes *times = [] {
        auto *t = new PressTimes(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(t);
        return t;
    }();
    return *times;
}

} // namespace

void PanelControl::configure(const ControlDef &def) {
    kind_ = def.kind;
    dataType_ = dataTypeOf(def);
    labelText_ = def.text("label");
    dimmed_ = def.integer("dimmed", 0) == 1;
    visible_ = def.integer("visible", 1) == 1;
    callbackName = def.text("callback");
    std::string mode = def.text("mode", "commit");
    mode_ = mode == "indicator" ? Mode::Indicator : mode == "value" ? Mode::Value : Mode::Commit;
    // Watched from before the first press on the control.
    pressTimes();
    if (mode_ == Mode::Indicator)
        makeIndicator();
}

namespace {

// Keeps every key, click and wheel turn from an indicator and the widgets
// inside it, so that it neither changes nor reports anything.
class NoInput : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void PanelControl::makeIndicator() {
    QWidget *w = widget();
    auto *filter = new NoInput(w);
    std::vector<QWidget *> parts = {w};
    for (QWidget *inner : w->findChildren<QWidget *>())
        parts.push_back(inner);
    for (QWidget *part : parts) {
        part->setFocusPolicy(Qt::NoFocus);
        part->installEventFilter(filter);
    }
    // A read-out: the field's text on the panel's ground, without arrows.
    if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
        box->setReadOnly(true);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setReadOnly(true);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
        text->setReadOnly(true);
    } else {
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    w->setPalette(p);
}

QLayout *PanelControl::cell() {
    auto *box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    box->addWidget(makeLabel());
    box->addWidget(widget());
    applyShown();
    return box;
}

namespace {

// A caption keeps the room its panel gave it when it was loaded: a longer
// text that the program sets later is cut with an ellipsis to the width the
// layout gives the caption, in its own font, and shown whole in its tooltip,
// so that no caption ever widens its panel.
class CaptionLabel : public QLabel {
public:
    CaptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent), loaded_(text), whole_(text) {}
    void setCaption(const QString &text) {
        whole_ = text;
        fit();
    }
    // The loaded text's size in the font the caption has now.
    QSize sizeHint() const override {
        QSize text = fontMetrics().size(0, loaded_.isEmpty() ? QStringLiteral(" ") : loaded_);
        QMargins m = contentsMargins();
        return {text.width() + m.left() + m.right() + 2 * margin(),
                text.height() + m.top() + m.bottom() + 2 * margin()};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *e) override {
        QLabel::resizeEvent(e);
        fit();
    }

private:
    void fit() {
        // Captions of more than one line are the panel file's own: shown whole.
        QString shown =
            whole_.contains('\n') ? whole_ : fontMetrics().elidedText(whole_, Qt::ElideRight, width());
        if (shown != text())
            QLabel::setText(shown);
        setToolTip(shown == whole_ ? QString() : whole_);
    }
    QString loaded_;
    QString whole_;
};

} // namespace

QLabel *PanelControl::makeLabel() {
    label_ = new CaptionLabel(ui::fromBytes(labelText_), widget()->parentWidget());
    return label_;
}

void PanelControl::applyShown() {
    if (QWidget *w = widget()) {
        w->setVisible(visible_);
        w->setEnabled(!dimmed_ && !unknown_);
    }
    if (label_) {
        // A caption without text takes no room until the program gives it one.
        label_->setVisible(visible_ && !labelText_.empty());
        label_->setEnabled(!dimmed_);
    }
}

int PanelControl::setValue(const Value &) {
    return UIE_WRONG_CONTROL_KIND;
}

int PanelControl::getValue(Value &) const {
    return UIE_WRONG_CONTROL_KIND;
}

int PanelControl::setAttribute(int attribute, const Value &v) {
    switch (attribute) {
    case ATTR_DIMMED:
        dimmed_ = v.i != 0;
        applyShown();
        return 0;
    case ATTR_VISIBLE:
        visible_ = v.i != 0;
        applyShown();
        return 0;
    case ATTR_LABEL_TEXT:
        if (!label_)
            return UIE_BAD_ATTRIBUTE;
        labelText_ = v.s;
        static_cast<CaptionLabel *>(label_)->setCaption(ui::fromBytes(v.s));
        applyShown();
        return 0;
    case ATTR_TEXT_COLOR: {
        if (v.i < 0 || v.i > 0xFFFFFF)
            return UIE_BAD_ATTRIBUTE_VALUE;
        QPalette p = widget()->palette();
        QColor c(v.i >> 16 & 0xFF, v.i >> 8 & 0xFF, v.i & 0xFF);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::ButtonText, c);
        widget()->setPalette(p);
        return 0;
    }
    case ATTR_CALLBACK_DATA:
        callbackData = v.p;
        return 0;
    case ATTR_CTRL_VAL:
        return setValue(v);
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int PanelControl::getAttribute(int attribute, Value &v) const {
    switch (attribute) {
    case ATTR_DIMMED:
        v = Value::ofInt(dimmed_);
        return 0;
    case ATTR_VISIBLE:
        v = Value::ofInt(visible_);
        return 0;
    case ATTR_LABEL_TEXT:
        if (!label_)
            return UIE_BAD_ATTRIBUTE;
        v = Value::ofString(labelText_);
        return 0;
    case ATTR_TEXT_COLOR: {
        QColor c = widget()->palette().color(QPalette::Text);
        v = Value::ofInt(c.red() << 16 | c.green() << 8 | c.blue());
        return 0;
    }
    case ATTR_DATA_TYPE:
        if (!dataType_)
            return UIE_BAD_ATTRIBUTE;
        v = Value::ofInt(dataType_);
        return 0;
    case ATTR_CALLBACK_DATA:
        v.p = callbackData;
        return 0;
    case ATTR_CTRL_VAL:
        return getValue(v);
    case ATTR_STRING_TEXT_LENGTH:
    case ATTR_LABEL_TEXT_LENGTH: {
        // The attribute's own reading, as the control kind gives it.
        Value text;
        int rc = attribute == ATTR_STRING_TEXT_LENGTH ? getValue(text) : getAttribute(ATTR_LABEL_TEXT, text);
        if (rc < 0 || text.type != VAL_STRING)
            return UIE_BAD_ATTRIBUTE;
        v = Value::ofInt(int(text.s.size()));
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

std::string PanelControl::GetWindowText() const {
    Value v;
    if (getValue(v) < 0)
        return {};
    switch (v.type) {
    case VAL_INTEGER:
        return std::to_string(v.i);
    case VAL_DOUBLE:
        return std::to_string(v.d);
    default:
        return v.s;
    }
}

void PanelControl::OnDestroy() {
    if (QWidget *w = widget())
        w->blockSignals(true);
}

void PanelControl::raise(int event, int eventData1, int eventData2) {
    if (core().programCalls > 0 || mode_ == Mode::Indicator ||
        (mode_ == Mode::Value && event == EVENT_COMMIT))
        return;
    core().deliver(*this, event, eventData1, eventData2);
}

std::pair<int, int> PanelControl::panelPoint(QWidget *from, QPoint p) const {
    QWidget *top = GetParent() ? GetParent()->widget() : nullptr;
    if (!from || !top)
        return {p.y(), p.x()};
    QPoint at = from->mapTo(top, p);
    return {at.y(), at.x()};
}

namespace {

// The press that makes a double click of the one before it is no click of its
// own: a press on the same control within the double-click time.
bool secondPressOfDoubleClick(int handle, int id) {
    static int lastHandle = 0, lastId = 0;
    static quint64 lastTime = 0;
    quint64 now = pressTimes().last;
    bool second = lastHandle == handle && lastId == id && now >= lastTime &&
                  now - lastTime < quint64(QApplication::doubleClickInterval());
    lastHandle = second ? 0 : handle;
    lastId = second ? 0 : id;
    lastTime = now;
    return second;
}

} // namespace

void PanelControl::clicked(bool left, std::pair<int, int> at, void (PanelControl::*act)()) {
    int handle = panelHandle();
    int id = GetDlgCtrlID();
    bool second = left && secondPressOfDoubleClick(handle, id);
    if (act)
        (this->*act)();
    if (controlOf(handle, id) == this && !second)
        raise(left ? EVENT_LEFT_CLICK : EVENT_RIGHT_CLICK, at.first, at.second);
}

void PanelControl::actAsUsual() {
    defaultKeyOrMouse();
}

// The control acts first (a list moves its current line), then the callback
// hears of the click.
void PanelControl::OnLButtonDown(ui::Point p) {
    clicked(true, panelPoint(widget(), {p.x, p.y}), &PanelControl::actAsUsual);
}

void PanelControl::OnRButtonDown(ui::Point p) {
    clicked(false, panelPoint(widget(), {p.x, p.y}), &PanelControl::actAsUsual);
}

namespace {

// Clicks on a part of a control that has a widget of its own (the text of a
// numeric field): the control hears of them as of clicks on itself.
class InnerClicks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        auto *m = static_cast<QMouseEvent *>(e);
        auto *inner = static_cast<QWidget *>(watched);
        auto *control = dynamic_cast<PanelControl *>(ui::windowOf(inner->parentWidget()));
        if (!control || (m->button() != Qt::LeftButton && m->button() != Qt::RightButton))
            return false;
        QPoint at = inner->mapTo(inner->parentWidget(), m->position().toPoint());
        control->clicked(m->button() == Qt::LeftButton, control->panelPoint(inner->parentWidget(), at),
                         nullptr);
        return false;
    }
};

} // namespace

void takeTypedValue() {
    auto *field = dynamic_cast<PanelControl *>(ui::windowOf(QApplication::focusWidget()));
    if (auto *box = field ? qobject_cast<QAbstractSpinBox *>(field->widget()) : nullptr) {
        ProgramCall call;
        box->interpretText();
    }
}

void PanelControl::watchInnerClicks() {
    if (auto *box = qobject_cast<QAbstractSpinBox *>(widget()))
        if (auto *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(new InnerClicks(edit));
}

int PanelControl::charsWide(int chars) const {
    QFontMetrics m(widget()->font());
    return chars * m.averageCharWidth() + m.height();
}

int PanelControl::linesHigh(int lines) const {
    QFontMetrics m(widget()->font());
    return lines * m.lineSpacing() + m.height() / 2;
}

int attributeType(int attribute, const PanelControl *control) {
    switch (attribute) {
    case ATTR_DIMMED:
    case ATTR_VISIBLE:
    case ATTR_ON_COLOR:
    case ATTR_OFF_COLOR:
    case ATTR_CMD_BUTTON_COLOR:
    case ATTR_TEXT_COLOR:
    case ATTR_ENABLED:
    case ATTR_PRECISION:
    case ATTR_FORMAT:
    case ATTR_MAX_ENTRY_LENGTH:
    case ATTR_DATA_TYPE:
    case ATTR_VALUE_UNKNOWN:
        return VAL_INTEGER;
    case ATTR_INTERVAL:
        return VAL_DOUBLE;
    case ATTR_LABEL_TEXT:
    case ATTR_TITLE:
        return VAL_STRING;
    case ATTR_CALLBACK_DATA:
        return 4;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
    case ATTR_INCR_VALUE:
    case ATTR_CTRL_VAL:
        return control && control->dataType() ? control->dataType() : -1;
    default:
        return -1;
    }
}

} // namespace panel
