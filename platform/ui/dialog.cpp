#include "ui/dialog.h"

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/keys.h"
#include "ui/menu_builder.h"
#include "ui/placement.h"
#include "ui/resources.h"
#include "ui/test_hooks.h"
#include "ui/text_codec.h"
#include "ui/window_impl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

// The windows marked usable under modal dialogs hang on the owner-less modal
// dialog `dialog` while it runs: a window that belongs to the modal one is
// not held by it.
std::vector<QPointer<QWidget>> keepCompanionsUsable(QWidget *dialog) {
    std::vector<QPointer<QWidget>> companions;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == dialog || !top->property(kUsableUnderModalDialogs).toBool() || !top->windowHandle())
            continue;
        dialog->winId(); // the dialog's own window, for the companion to hang on
        top->windowHandle()->setTransientParent(dialog->windowHandle());
        companions.emplace_back(top);
    }
    return companions;
}

// Dialog layouts were drawn for a narrow sans serif; the Helvetica-like
// families come closest where one is installed. Whatever font is found,
// dialog units follow its metrics, so the layout grows with a wider font.
QFont dialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"), QStringLiteral("Arial"),
                      font.family()});
    if (!hooks::dialogFontFamily.empty())
        font.setFamilies({fromBytes(hooks::dialogFontFamily)});
    font.setPixelSize(11);
    return font;
}

// A dialog unit is a quarter of the font's average character width and an
// eighth of its height; the average is taken over the Latin letters and
// rounded, as dialog base units are.
Size baseUnits(const QFont &font) {
    QFontMetrics metrics(font);
    int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// n * numerator / denominator, rounded to the nearest pixel.
int scaled(int n, int numerator, int denominator) {
    long long product = static_cast<long long>(n) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

struct Dialog::Item {
    std::function<std::unique_ptr<Control>()> make;
    int id;
    DialogRect place;
    std::string text;
    std::uint32_t style;
};

struct Dialog::Loop {
    QEventLoop loop;
};

class DialogWidget : public QWidget {
public:
    explicit DialogWidget(QWidget *owner) : QWidget(owner, Qt::Dialog) {}

protected:
    void keyPressEvent(QKeyEvent *e) override {
        unsigned vk = virtualKeyOf(e->key());
        auto *dialog = static_cast<Dialog *>(windowOf(this));
        if (dialog && (vk == VK_RETURN || vk == VK_ESCAPE) && dialog->dialogKey(vk, nullptr))
            return;
        QWidget::keyPressEvent(e);
    }
    // A dialog opens centred on its owner, or on the screen when it has none
    // (or its owner is not shown); where the program or the user has placed
    // it, it stays.
    void showEvent(QShowEvent *e) override {
        if (!e->spontaneous() && !testAttribute(Qt::WA_Moved))
            centre();
        QWidget::showEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent *e) override {
        auto *dialog = static_cast<Dialog *>(windowOf(this));
        if (!dialog || dialog->systemMenu().empty())
            return;
        Handle handle = dialog->GetSafeHwnd();
        int id = trackMenu(dialog->systemMenu(), dialog, Point{e->globalPos().x(), e->globalPos().y()});
        if (id != 0 && IsWindow(handle))
            dialog->SendMessage(WM_SYSCOMMAND, WParam(id), 0);
    }

private:
    void centre() { centreOnOwner(*this, parentWidget() ? parentWidget()->window() : nullptr); }
};

Dialog::Dialog(int resourceId, std::string caption, Size size, Window *parent)
    : resourceId_(resourceId), caption_(std::move(caption)), size_(size), ownerHint_(parent) {}

Dialog::~Dialog() {
    if (IsWindow())
        DestroyWindow();
}

void Dialog::addControl(std::function<std::unique_ptr<Control>()> make, int id, const DialogRect &place,
                        const std::string &text, std::uint32_t style) {
    items_.push_back({std::move(make), id, place, text, style});
    if (IsWindow())
        makeControl(items_.back());
}

void Dialog::makeControl(const Item &item) {
    std::unique_ptr<Control> control = item.make();
    if (control->Create(this, item.id, MapDialogRect(item.place), item.style, item.text))
        controls_.push_back(std::move(control));
}

Rect Dialog::MapDialogRect(const DialogRect &r) const {
    Size base = baseUnits(IsWindow() ? widget()->font() : dialogFont());
    return {scaled(r.x, base.cx, 4), scaled(r.y, base.cy, 8), scaled(r.x + r.cx, base.cx, 4),
            scaled(r.y + r.cy, base.cy, 8)};
}

bool Dialog::createWindow(Window *parent) {
    ensureEventLoop();
    // Controls of an earlier showing: their windows are gone, and nothing of
    // theirs is running now.
    retired_.clear();
    QWidget *owner = parent && parent->widget() ? parent->widget()->window() : nullptr;
    auto *w = new DialogWidget(owner);
    w->setFont(dialogFont());
    w->setWindowTitle(fromBytes(caption_));
    Rect pixels = MapDialogRect({0, 0, size_.cx, size_.cy});
    w->setFixedSize(pixels.width(), pixels.height());
    attachWidget(w, parent, resourceId_);
    defId_ = 0;
    for (const Item &item : items_) {
        makeControl(item);
        if ((item.style & DefaultButton) && defId_ == 0)
            defId_ = item.id;
    }
    return true;
}

bool Dialog::DestroyWindow() {
    if (!IsWindow())
        return false;
    // Kept until the next showing: a control's handler may be what ends the
    // dialog. Moved first, because PostNcDestroy may delete this dialog.
    for (auto &control : controls_)
        retired_.push_back(std::move(control));
    controls_.clear();
    // Destroying a modal dialog ends its loop; DoModal then returns -1
    // unless EndDialog gave a result first.
    if (loop_ && !ended_) {
        ended_ = true;
        loop_->loop.exit(0);
    }
    return Window::DestroyWindow();
}

int Dialog::DoModal() {
    if (IsWindow())
        return -1;
    std::vector<QPointer<QWidget>> companions;
    modal_ = true;
    ended_ = false;
    result_ = -1;
    createWindow(ownerHint_);
    bool defaultFocus = OnInitDialog();
    if (IsWindow())
        giveTextsRoom();
    if (!ended_ && IsWindow() && !hooks::modalStarted && noDisplay()) {
        sayNotShown(toBytes(widget()->windowTitle()), "this window needs a display");
        ended_ = true;
        result_ = IDCANCEL;
    }
    if (!ended_ && IsWindow()) {
        QWidget *w = widget();
        // Modal to its owner only, as a dialog disables just the window it
        // belongs to: the program's other windows (a log, a read-out) stay
        // usable while it runs. A dialog without an owner belongs to no one
        // window, so it holds every window of the program but its own.
        w->setWindowModality(w->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        if (!w->parentWidget())
            companions = keepCompanionsUsable(w);
        w->show();
        if (defaultFocus)
            focusFirstControl();
        if (hooks::modalStarted)
            hooks::modalStarted(*this);
    }
    if (!ended_ && IsWindow()) {
        Loop loop;
        loop_ = &loop;
        // Should the owner's window go while the dialog runs, the dialog's
        // goes with it and DestroyWindow ends this loop.
        loop.loop.exec();
        loop_ = nullptr;
    }
    int result = result_;
    // The companions go back to standing on their own before the dialog's
    // window, which they hang on, is gone.
    for (const QPointer<QWidget> &companion : companions)
        if (companion && companion->windowHandle())
            companion->windowHandle()->setTransientParent(nullptr);
    if (IsWindow())
        DestroyWindow();
    modal_ = false;
    return result;
}

bool Dialog::Create(Window *parent, bool show) {
    if (IsWindow())
        return false;
    modal_ = false;
    ended_ = false;
    createWindow(parent ? parent : ownerHint_);
    bool defaultFocus = OnInitDialog();
    if (IsWindow())
        giveTextsRoom();
    if (show && IsWindow()) {
        widget()->show();
        if (defaultFocus)
            focusFirstControl();
    }
    return IsWindow();
}

// A static text that needs more lines in the font in use than its place
// holds grows downwards, and what lies below it moves down with the
// dialog's bottom (a group around it grows), so the text never runs into
// the control beneath it.
void Dialog::giveTextsRoom() {
    QWidget *dialog = widget();
    for (auto &control : controls_) {
        auto *label = dynamic_cast<QLabel *>(control->widget());
        if (!dynamic_cast<Static *>(control.get()) || !label || !label->wordWrap() || label->text().isEmpty())
            continue;
        QRect room = label->contentsRect();
        int needed = label->fontMetrics()
                         .boundingRect(0, 0, room.width(), 1 << 20, int(Qt::TextWordWrap), label->text())
                         .height();
        int extra = needed - room.height();
        if (extra <= 0)
            continue;
        QRect place = label->geometry();
        for (auto &other : controls_) {
            QWidget *w = other->widget();
            if (!w || w == label)
                continue;
            QRect r = w->geometry();
            if (r.top() > place.center().y())
                w->move(r.left(), r.top() + extra);
            else if (dynamic_cast<GroupBox *>(other.get()) && r.bottom() >= place.bottom())
                w->resize(r.width(), r.height() + extra);
        }
        label->resize(place.width(), place.height() + extra);
        dialog->setFixedHeight(dialog->height() + extra);
    }
}

void Dialog::focusFirstControl() {
    for (auto &control : controls_)
        if (control->IsWindowEnabled() && control->IsWindowVisible() &&
            !dynamic_cast<Static *>(control.get()) && !dynamic_cast<GroupBox *>(control.get())) {
            control->SetFocus();
            return;
        }
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (modal_) {
        if (QWidget *w = widget())
            w->hide();
        if (loop_)
            loop_->loop.exit(0);
    } else {
        ShowWindow(SW_HIDE);
    }
}

void Dialog::EnableToolTips(bool enable) {
    for (const auto &control : controls_)
        control->widget()->setToolTip(enable ? fromBytes(LoadString(control->GetDlgCtrlID())) : QString());
}

void Dialog::SetDefID(int id) {
    if (auto *old = item<Button>(defId_); old && old->widget())
        static_cast<QPushButton *>(old->widget())->setDefault(false);
    defId_ = id;
    if (auto *b = item<Button>(id); b && b->widget())
        static_cast<QPushButton *>(b->widget())->setDefault(true);
}

int Dialog::GetDefID() const {
    return defId_;
}

void Dialog::GotoDlgCtrl(Window *control) {
    if (control)
        control->SetFocus();
}

void Dialog::appendSystemMenu(const Menu &entries) {
    for (const auto &entry : entries.entries())
        systemMenu_.append(entry);
}

bool Dialog::OnCommand(int id) {
    if (Window::OnCommand(id))
        return true;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// A button's id as the dialog manager sends it: through the map's
// bindings, else OnOK or OnCancel.
void Dialog::press(int id) {
    Notification n;
    n.id = id;
    OnNotify(n);
}

// The title bar's close button is Cancel.
void Dialog::OnClose() {
    press(IDCANCEL);
}

bool Dialog::dialogKey(unsigned vk, Control *focus) {
    if (vk == 0x1B) {
        press(IDCANCEL);
        return true;
    }
    if (vk != 0x0D)
        return false;
    // A push button with the focus takes Enter; else the default button
    // (hidden or not, but not when disabled); else IDOK.
    if (auto *button = dynamic_cast<Button *>(focus)) {
        press(button->GetDlgCtrlID());
        return true;
    }
    if (defId_ != 0) {
        Control *def = GetDlgItem(defId_);
        if (!def || def->IsWindowEnabled())
            press(defId_);
        return true;
    }
    press(IDOK);
    return true;
}

} // namespace ui
