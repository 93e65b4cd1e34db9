#include "ui/control.h"

#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/keys.h"
#include "ui/qt_convert.h"
#include "ui/text_codec.h"
#include "ui/window_impl.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {
namespace {

// A spin box takes what was typed into it on every focus-out, whatever took
// the focus, and the program's handler of the new value may open a box. A
// pop-up menu or list opening over the field is no leaving of it: only its
// text hears of the focus-out (its caret stops), and the typed value is taken
// when the focus really leaves or on Enter. A box opened inside the popup's
// opening would close the popup before the popup's own loop has started, and
// that loop would then never end.
bool keepPopupFocusOut(QObject *watched, QEvent *e) {
    auto *box = qobject_cast<QAbstractSpinBox *>(watched);
    if (!box)
        return false;
    if (auto *text = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        QCoreApplication::sendEvent(text, e);
    return true;
}

} // namespace

// Turns the widget's input into the control's hooks, in the order the
// programs expect: key down (where Enter, Backspace and the like act), then
// the character; and lets the dialog take Enter and Escape first.
class ControlEvents : public QObject {
public:
    ControlEvents(Control *control, QWidget *widget) : QObject(widget), control(control) {
        widget->installEventFilter(this);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            area->viewport()->installEventFilter(this);
    }
    ~ControlEvents() override {
        if (control)
            control->events_ = nullptr;
    }

    Control *control;
    QObject *target = nullptr;
    QEvent *current = nullptr;
    bool forwarding = false;

    // Hands the event being handled to the widget itself.
    void forward() {
        if (!current || !target)
            return;
        forwarding = true;
        QCoreApplication::sendEvent(target, current);
        forwarding = false;
    }

    bool eventFilter(QObject *watched, QEvent *e) override {
        if (!control)
            return false;
        // The focus moves also while a key is handed on (Tab and Shift+Tab
        // move it inside the widget's own handling): that still notifies.
        // A pop-up menu or list takes no focus from the control.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            bool popup = static_cast<QFocusEvent *>(e)->reason() == Qt::PopupFocusReason;
            if (watched == control->widget() && !popup)
                control->notifyParent(e->type() == QEvent::FocusIn ? Notify::SetFocus : Notify::KillFocus);
            return popup && e->type() == QEvent::FocusOut && keepPopupFocusOut(watched, e);
        }
        if (forwarding)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            return key(watched, static_cast<QKeyEvent *>(e));
        case QEvent::KeyRelease:
            return run(watched, e,
                       [&] { control->OnKeyUp(virtualKeyOf(static_cast<QKeyEvent *>(e)->key())); });
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(e);
            Point p{int(m->position().x()), int(m->position().y())};
            bool press = e->type() == QEvent::MouseButtonPress;
            if (m->button() == Qt::LeftButton)
                return run(watched, e, [&] { press ? control->OnLButtonDown(p) : control->OnLButtonUp(p); });
            if (m->button() == Qt::RightButton && press)
                return run(watched, e, [&] { control->OnRButtonDown(p); });
            return false;
        }
        default:
            return false;
        }
    }

private:
    template <class F> bool run(QObject *watched, QEvent *e, F &&hook) {
        QObject *savedTarget = target;
        QEvent *savedCurrent = current;
        target = watched;
        current = e;
        ControlEvents *self = this;
        hook();
        // The hook may have destroyed the control; this object lives as long as its widget.
        self->target = savedTarget;
        self->current = savedCurrent;
        return true;
    }

    bool key(QObject *watched, QKeyEvent *k) {
        unsigned vk = virtualKeyOf(k->key());
        if (vk == 0x0D || vk == 0x1B) {
            Window *top = control;
            while (dynamic_cast<Control *>(top) && top->GetParent())
                top = top->GetParent();
            if (auto *dialog = dynamic_cast<Dialog *>(top)) {
                bool wantsReturn = (control->style() & (MultiLine | WantReturn)) == (MultiLine | WantReturn);
                if (!(vk == 0x0D && wantsReturn) && dialog->dialogKey(vk, control))
                    return true;
            }
        }
        QString text = k->text();
        return run(watched, k, [&] {
            Control *c = control;
            c->OnKeyDown(vk);
            if (control && !text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F)
                control->OnChar(toByte(text[0]));
            else if (control && vk == 0x0D)
                control->OnChar(13);
        });
    }
};

bool Control::Create(Window *parent, int id, const Rect &rect, std::uint32_t style, const std::string &text) {
    if (IsWindow() || !parent || !parent->IsWindow())
        return false;
    ensureEventLoop();
    style_ = style;
    QWidget *w = createWidget(parent->clientWidget());
    attachWidget(w, parent, id);
    auto &siblings = parent->impl_->children;
    if (std::find(siblings.begin(), siblings.end(), this) == siblings.end())
        siblings.push_back(this);
    events_ = new ControlEvents(this, w);
    w->setGeometry(toQRect(rect));
    w->setEnabled(!(style & Disabled));
    afterCreate(text);
    // Hidden explicitly, or the control would show with its dialog.
    w->setVisible(!(style & Hidden));
    return true;
}

Control::~Control() {
    if (events_)
        events_->control = nullptr;
    if (IsWindow())
        DestroyWindow();
    if (Window *parent = GetParent())
        parent->removeChild(this);
}

bool Control::DestroyWindow() {
    if (events_) {
        events_->control = nullptr;
        events_ = nullptr;
    }
    return Window::DestroyWindow();
}

void Control::defaultKeyOrMouse() {
    if (events_)
        events_->forward();
}

unsigned Control::currentModifiers() const {
    auto *input = events_ ? dynamic_cast<QInputEvent *>(events_->current) : nullptr;
    if (!input)
        return 0;
    Qt::KeyboardModifiers m = input->modifiers();
    return (m & Qt::ShiftModifier ? 1u : 0u) | (m & Qt::ControlModifier ? 2u : 0u) |
           (m & Qt::AltModifier ? 4u : 0u);
}

void Control::OnKeyDown(unsigned vk) {
    // Keys that act on key down; characters wait for OnChar.
    auto *k = events_ ? dynamic_cast<QKeyEvent *>(events_->current) : nullptr;
    if (!k)
        return;
    QString text = k->text();
    if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7F || vk == 0x2E)
        defaultKeyOrMouse();
}

void Control::OnChar(unsigned ch) {
    auto *k = events_ ? dynamic_cast<QKeyEvent *>(events_->current) : nullptr;
    if (k && ch >= 0x20)
        defaultKeyOrMouse();
}

void Control::OnKeyUp(unsigned) {
    defaultKeyOrMouse();
}
void Control::OnLButtonDown(Point) {
    defaultKeyOrMouse();
}
void Control::OnLButtonUp(Point) {
    defaultKeyOrMouse();
}
void Control::OnRButtonDown(Point) {
    defaultKeyOrMouse();
}
bool Control::OnPaint(Canvas &) {
    return false;
}

void Control::notifyParent(Notify code, int item, int subItem, int delta) {
    Window *parent = GetParent();
    if (!parent || !IsWindow())
        return;
    Notification n;
    n.id = GetDlgCtrlID();
    n.code = code;
    n.item = item;
    n.subItem = subItem;
    n.delta = delta;
    QPoint pos = QCursor::pos();
    n.point = {pos.x(), pos.y()};
    parent->OnNotify(n);
}

} // namespace ui
