#include "testing/ui/test_driver.h"

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/keys.h"
#include "ui/list_controls.h"
#include "ui/test_hooks.h"
#include "ui/text_codec.h"
#include "ui/tray_icon.h"
#include "ui/value_controls.h"
#include "ui/window_impl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace ui::test {

std::vector<Window *> topLevelWindows() {
    std::vector<Window *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (Window *window = windowOf(w); window && window->IsWindow())
            out.push_back(window);
    return out;
}

Window *findWindow(const std::string &caption) {
    // A window the user sees comes before a hidden one of the same caption
    // (the library's tray frame shares its caption with the transaction window).
    Window *hidden = nullptr;
    for (Window *w : topLevelWindows())
        if (w->GetWindowText() == caption) {
            if (w->widget()->isVisible())
                return w;
            if (!hidden)
                hidden = w;
        }
    return hidden;
}

namespace {

// The control a user could reach, or null after failing the test.
Control *reach(Window &parent, int id) {
    Control *c = parent.GetDlgItem(id);
    if (!c) {
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }
    QWidget *w = c->widget();
    if (!w->isEnabled()) {
        ADD_FAILURE() << "control " << id << " is disabled";
        return nullptr;
    }
    if (!w->isVisibleTo(w->window())) {
        ADD_FAILURE() << "control " << id << " is hidden";
        return nullptr;
    }
    // On the tests' own X server, which has no window manager, no window is
    // active until the user's first click makes it so.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !QApplication::activeWindow() &&
        w->window()->isVisible()) {
        QWidget *top = w->window();
        top->activateWindow();
        pumpUntil([top] { return QApplication::activeWindow() == top; }, 2000);
    }
    return c;
}

QWidget *keyTarget(QWidget *w) {
    QWidget *proxy = w->focusProxy();
    return proxy ? proxy : w;
}

// The part of `control` that has the focus (in a window that is not active,
// the one that gets it when the window is), or null.
QWidget *focusWithin(QWidget *control) {
    auto within = [control](QWidget *w) { return w && (w == control || control->isAncestorOf(w)); };
    QWidget *focused = QApplication::focusWidget();
    if (!within(focused))
        focused = control->window()->focusWidget();
    return within(focused) ? focused : nullptr;
}

// Each key goes where the focus is when it is pressed, as long as the focus
// stays within the control (a control of several fields moves it on).
void typeInto(QWidget *first, QWidget *control, const std::string &text) {
    for (unsigned char ch : text) {
        QWidget *focused = focusWithin(control);
        QWidget *target = focused ? focused : first;
        if (ch == '\r' || ch == '\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (ch == '\b')
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (ch < 0x80 && std::isalnum(ch))
            QTest::keyClick(target, char(ch));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, fromBytes(std::string(1, char(ch))),
                                Qt::NoModifier);
    }
}

QPoint centreOf(const QRect &r) {
    return r.center();
}

// Where the pointer meets a control: at the centre of its part that takes
// input (of a control of several fields, the one its focus goes to), as the
// window system gives it to the innermost widget there.
QWidget *pointerTarget(QWidget *control, QPoint &at) {
    QWidget *part = control->focusProxy() ? control->focusProxy() : control;
    at = centreOf(part->rect());
    if (QWidget *inner = part->childAt(at)) {
        at = inner->mapFrom(part, at);
        part = inner;
    }
    return part;
}

// A key pressed and released in `target`, as the window system's keyboard
// gives it: Ctrl and a letter give the letter's control character, not the letter.
void sendKey(QWidget *target, unsigned virtualKey, unsigned modifiers) {
    Qt::KeyboardModifiers m;
    if (modifiers & ModShift)
        m |= Qt::ShiftModifier;
    if (modifiers & ModCtrl)
        m |= Qt::ControlModifier;
    if (modifiers & ModAlt)
        m |= Qt::AltModifier;
    const auto key = Qt::Key(qtKeyOf(virtualKey));
    if ((modifiers & (ModCtrl | ModAlt)) == ModCtrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        QTest::sendKeyEvent(QTest::Click, target, key, QString(QChar(key - Qt::Key_A + 1)), m);
    else
        QTest::keyClick(target, key, m);
    pump();
}

// A right click as the platform delivers it: press, release, the context menu event.
void rightClickAt(QWidget *target, QPoint at) {
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menuEvent);
    pump();
}

// A double click as the platform delivers it: press, release, press, the
// double-click event, release.
void doubleClickAt(QWidget *target, QPoint at) {
    QPoint global = target->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace

void click(Window &parent, int id) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    QWidget *w = c->widget();
    if (auto *spin = dynamic_cast<SpinButton *>(c)) {
        ADD_FAILURE() << "click an up-down control " << id << " with press()";
        (void)spin;
        return;
    }
    // Check boxes and radio buttons take clicks on their box and label only.
    QPoint at = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) ? QPoint(6, w->height() / 2)
                                                                                : centreOf(w->rect());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    pump();
}

void doubleClick(Window &parent, int id, int item) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    QWidget *w = c->widget();
    if (auto *list = qobject_cast<QListWidget *>(w))
        doubleClickAt(list->viewport(), centreOf(list->visualItemRect(list->item(item))));
    else if (auto *table = qobject_cast<QTableWidget *>(w))
        doubleClickAt(table->viewport(), centreOf(table->visualRect(table->model()->index(item, 0))));
    else
        doubleClickAt(w, centreOf(w->rect()));
    pump();
}

void middleClick(Window &parent, int id) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    QPoint at;
    QWidget *target = pointerTarget(c->widget(), at);
    QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, at);
    pump();
}

void clickInText(Window &parent, int id, int position, int field) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    auto *line = qobject_cast<QLineEdit *>(c->widget());
    if (!line) {
        QList<QLineEdit *> fields = c->widget()->findChildren<QLineEdit *>();
        line = field < fields.size() ? fields[field] : nullptr;
    }
    if (!line) {
        ADD_FAILURE() << "control " << id << " has no text field " << field;
        return;
    }
    // The middle of the pixels that the field itself maps to that place, so
    // that the click lands there whatever the font, alignment and scrolling.
    const int y = line->height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, y)) == position) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0) {
        ADD_FAILURE() << "no place in control " << id << " puts the caret at " << position;
        return;
    }
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint((first + last) / 2, y));
    pump();
}

void rightClick(Window &parent, int id, int item) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    QWidget *w = c->widget();
    QPoint at;
    QWidget *target = pointerTarget(w, at);
    if (auto *table = qobject_cast<QTableWidget *>(w)) {
        target = table->viewport();
        if (item >= 0)
            at = centreOf(table->visualRect(table->model()->index(item, 0)));
        else
            at = QPoint(2, target->height() - 2);
    }
    rightClickAt(target, at);
}

namespace {

void clickMenuEntry(QMenu &menu, const std::string &entry) {
    for (QAction *action : menu.actions()) {
        QString shown = action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        if (action->isSeparator() || shown != fromBytes(entry))
            continue;
        if (!action->isEnabled())
            break;
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, centreOf(menu.actionGeometry(action)));
        return;
    }
    ADD_FAILURE() << "the context menu has no \"" << entry << "\" to choose";
    menu.close();
}

// Runs `open`, then clicks `entry` of the context menu it opens; false when none opens.
bool chooseFromMenuOpenedBy(const std::function<void()> &open, const std::string &entry) {
    // Watched for from within the menu's own loop, where a control runs one.
    bool shown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        watch.stop();
        shown = true;
        clickMenuEntry(*menu, entry);
    });
    watch.start();
    open();
    const bool opened = pumpUntil([&shown] { return shown; }, 2000);
    pump();
    return opened;
}

} // namespace

void chooseFromContextMenu(Window &parent, int id, const std::string &entry) {
    if (!chooseFromMenuOpenedBy([&] { rightClick(parent, id); }, entry))
        ADD_FAILURE() << "no context menu opened on control " << id;
}

void chooseFromContextMenu(QWidget &target, QPoint at, const std::string &entry) {
    if (!chooseFromMenuOpenedBy([&] { rightClickAt(&target, at); }, entry))
        ADD_FAILURE() << "no context menu opened on " << target.metaObject()->className();
}

namespace {

void dropText(QWidget &field, const QString &text) {
    QPoint at;
    QWidget *target = pointerTarget(&field, at);
    // The window system hands a drag to the innermost widget there that takes drops.
    while (!target->acceptDrops() && !target->isWindow()) {
        at = target->mapToParent(at);
        target = target->parentWidget();
    }
    if (!target->acceptDrops())
        return;
    QMimeData data;
    data.setText(text);
    // Dragged in from another program: the control sees it enter, move and
    // drop, if it takes the drag at all.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (enter.isAccepted()) {
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
    }
    pump();
}

void commitInput(QWidget &field, const QString &text) {
    if (field.window()->isVisible())
        field.window()->activateWindow();
    field.setFocus(Qt::OtherFocusReason);
    pump();
    QObject *focus = QApplication::focusObject();
    auto *focused = qobject_cast<QWidget *>(focus);
    if (!focused || !(focused == &field || field.isAncestorOf(focused))) {
        ADD_FAILURE() << field.metaObject()->className() << " takes no focus for an input method";
        return;
    }
    // An input method sends text only where the focus takes it.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(focus, &commit);
    pump();
}

} // namespace

const char *nameOf(TextWay way) {
    switch (way) {
    case TextWay::CtrlV:
        return "Ctrl+V";
    case TextWay::ShiftInsert:
        return "Shift+Insert";
    case TextWay::MiddleButton:
        return "the middle button";
    case TextWay::ContextMenu:
        return "the context menu's Paste";
    case TextWay::Drop:
        return "a drop";
    case TextWay::InputMethod:
        return "an input method";
    }
    return "?";
}

void bringText(Window &parent, int id, TextWay way, const QString &text) {
    if (Control *c = reach(parent, id))
        bringText(*c->widget(), way, text);
}

void bringText(QWidget &field, TextWay way, const QString &text) {
    QApplication::clipboard()->setText(text);
    QApplication::clipboard()->setText(text, QClipboard::Selection);
    QPoint at;
    QWidget *target = pointerTarget(&field, at);
    switch (way) {
    case TextWay::CtrlV:
    case TextWay::ShiftInsert: {
        // A click into the field first, where the pointer meets it.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        pump();
        QWidget *focus = focusWithin(&field);
        if (way == TextWay::CtrlV)
            sendKey(focus ? focus : target, 'V', ModCtrl);
        else
            sendKey(focus ? focus : target, VK_INSERT, ModShift);
        break;
    }
    case TextWay::MiddleButton:
        QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, at);
        pump();
        break;
    case TextWay::ContextMenu:
        chooseFromContextMenu(*target, at, "Paste");
        break;
    case TextWay::Drop:
        dropText(field, text);
        break;
    case TextWay::InputMethod:
        commitInput(field, text);
        break;
    }
}

void type(Window &parent, int id, const std::string &text) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    // Typing goes on where the user left the caret, in whichever field.
    QWidget *w = c->widget();
    if (!focusWithin(w))
        c->SetFocus();
    typeInto(keyTarget(w), w, text);
    pump();
}

void setText(Window &parent, int id, const std::string &text) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    c->SetFocus();
    QWidget *target = keyTarget(c->widget());
    if (auto *line = qobject_cast<QLineEdit *>(target))
        line->selectAll();
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(target))
        multi->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(target))
        spin->selectAll();
    if (text.empty())
        QTest::keyClick(target, Qt::Key_Delete);
    typeInto(target, c->widget(), text);
    pump();
}

namespace {

// As a user picks: a click on the combo's arrow opens its list, the keys
// walk to the item and Enter picks it and closes the list. A disabled combo
// opens nothing.
void pickFromList(QComboBox &combo, int index) {
    if (!combo.isEnabled()) {
        ADD_FAILURE() << "the combo box is disabled";
        return;
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    QRect arrow =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
    QTest::mouseClick(&combo, Qt::LeftButton, Qt::NoModifier,
                      centreOf(arrow.isValid() ? arrow : combo.rect()));
    QAbstractItemView *view = combo.view();
    if (!pumpUntil([view] { return view->isVisible(); }, 2000)) {
        ADD_FAILURE() << "the combo box's list did not open";
        return;
    }
    // In the open list, to the first item, down to the one wanted, Enter.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    if (!pumpUntil([view] { return !view->isVisible(); }, 2000))
        ADD_FAILURE() << "the combo box's list did not close on the pick";
}

} // namespace

void choose(Window &parent, int id, int index) {
    Control *c = reach(parent, id);
    if (!c)
        return;
    QWidget *w = c->widget();
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (index < 0 || index >= combo->count()) {
            ADD_FAILURE() << "combo " << id << " has no item " << index;
            return;
        }
        pickFromList(*combo, index);
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(list->visualItemRect(list->item(index))));
    } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(table->visualRect(table->model()->index(index, 0))));
    } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, centreOf(tabs->tabRect(index)));
    } else {
        ADD_FAILURE() << "control " << id << " has no items to choose from";
    }
    pump();
}

void chooseText(Window &parent, int id, const std::string &text) {
    Control *c = parent.GetDlgItem(id);
    int index = -1;
    if (auto *combo = dynamic_cast<ComboBox *>(c))
        index = combo->FindStringExact(-1, text);
    else if (auto *list = dynamic_cast<ListBox *>(c))
        index = list->FindStringExact(-1, text);
    if (index < 0) {
        ADD_FAILURE() << "control " << id << " has no item \"" << text << "\"";
        return;
    }
    choose(parent, id, index);
}

void pressKey(Window &window, unsigned virtualKey, unsigned modifiers) {
    QWidget *w = window.widget();
    if (!w) {
        ADD_FAILURE() << "no window to press a key in";
        return;
    }
    QWidget *focus = focusWithin(w);
    sendKey(focus ? focus : w, virtualKey, modifiers);
}

namespace {

// The menus from `menu` down to the one that holds `action`, outermost first.
bool menuPath(QMenu *menu, QAction *action, std::vector<QAction *> &path) {
    for (QAction *a : menu->actions()) {
        if (a == action)
            return true;
        if (QMenu *sub = a->menu()) {
            path.push_back(a);
            if (menuPath(sub, action, path))
                return true;
            path.pop_back();
        }
    }
    return false;
}

// A click on each menu title down to the item, then on the item.
bool clickThroughMenus(QMenuBar &bar, QAction *action) {
    for (QAction *title : bar.actions()) {
        if (title == action) { // a command on the bar itself
            QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, centreOf(bar.actionGeometry(title)));
            return true;
        }
        std::vector<QAction *> path;
        if (!title->menu() || !menuPath(title->menu(), action, path))
            continue;
        QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, centreOf(bar.actionGeometry(title)));
        QMenu *open = title->menu();
        path.push_back(action);
        for (QAction *step : path) {
            if (!pumpUntil([open] { return open->isVisible(); }, 2000)) {
                ADD_FAILURE() << "the menu holding \"" << toBytes(step->text()) << "\" did not open";
                return true;
            }
            QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, centreOf(open->actionGeometry(step)));
            open = step->menu();
        }
        return true;
    }
    return false;
}

} // namespace

void command(Frame &frame, int id) {
    QWidget *w = frame.widget();
    if (!w) {
        ADD_FAILURE() << "no frame for command " << id;
        return;
    }
    for (QAction *a : w->findChildren<QAction *>())
        if (a->data().isValid() && a->data().toInt() == id) {
            if (!a->isEnabled()) {
                ADD_FAILURE() << "command " << id << " is disabled";
                return;
            }
            // From the menu bar as a user picks it; a command only on the
            // toolbar from its button.
            auto *bar = w->findChild<QMenuBar *>();
            if (!bar || !bar->isVisible() || !clickThroughMenus(*bar, a)) {
                QToolButton *button = nullptr;
                for (QToolButton *b : w->findChildren<QToolButton *>())
                    if (b->defaultAction() == a)
                        button = b;
                if (!button) {
                    ADD_FAILURE() << "command " << id << " is on no menu or button a user reaches";
                    return;
                }
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centreOf(button->rect()));
            }
            pump();
            return;
        }
    ADD_FAILURE() << "no menu item or button for command " << id;
}

void systemCommand(Dialog &dialog, int id) {
    for (const auto &entry : dialog.systemMenu().entries())
        if (entry.kind == Menu::Entry::Kind::Item && entry.id == id) {
            dialog.SendMessage(WM_SYSCOMMAND, WParam(id), 0);
            pump();
            return;
        }
    ADD_FAILURE() << "the system menu has no entry " << id;
}

void closeWindow(Window &window) {
    if (QWidget *w = window.widget())
        w->close();
    pump();
}

void clickTray(Handle window, std::uint32_t iconId, bool right) {
    TrayState state = trayIcon(window, iconId);
    if (!state.present) {
        ADD_FAILURE() << "no tray icon " << iconId;
        return;
    }
    PostMessage(window, state.callbackMessage, iconId, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
    pump();
}

std::string text(Window &parent, int id) {
    Control *c = parent.GetDlgItem(id);
    if (!c) {
        ADD_FAILURE() << "no control " << id;
        return {};
    }
    return c->GetWindowText();
}

bool enabled(Window &parent, int id) {
    Control *c = parent.GetDlgItem(id);
    return c && c->IsWindowEnabled();
}

bool visible(Window &parent, int id) {
    Control *c = parent.GetDlgItem(id);
    return c && c->widget()->isVisibleTo(c->widget()->window());
}

std::vector<ColorRun> colorRuns(Window &parent, int id) {
    auto *rich = parent.item<RichEdit>(id);
    if (!rich) {
        ADD_FAILURE() << "no rich edit " << id;
        return {};
    }
    return rich->colorRuns();
}

std::vector<std::string> cutLabels(Window &window) {
    std::vector<std::string> cut;
    if (!window.widget())
        return cut;
    for (QLabel *label : window.widget()->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        QRect room = label->contentsRect();
        int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
        QRect need = label->fontMetrics().boundingRect(0, 0, label->wordWrap() ? room.width() : 100000,
                                                       100000, flags, label->text());
        if (need.width() > room.width() || need.height() > room.height())
            cut.push_back(label->text().toStdString());
    }
    return cut;
}

std::vector<std::string> dialogFontFamilies() {
    std::vector<std::string> families{""};
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin))
        if (!QFontDatabase::isPrivateFamily(family) &&
            !QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            families.push_back(family.toStdString());
    return families;
}

DialogFontScope::DialogFontScope(const std::string &family) {
    hooks::dialogFontFamily = family;
}

DialogFontScope::~DialogFontScope() {
    hooks::dialogFontFamily.clear();
}

bool grab(Window &window, const std::string &pngPath) {
    QWidget *w = window.widget();
    if (!w)
        return false;
    if (!w->isVisible())
        w->show();
    pump();
    return w->grab().save(QString::fromStdString(pngPath), "PNG");
}

std::string picturePath(const std::string &name) {
    std::filesystem::path folder = QIV_TEST_PICTURES;
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

} // namespace ui::test
