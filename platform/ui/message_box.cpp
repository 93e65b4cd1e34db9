/*
 * Shows modal message boxes that take Windows-style type bits and return result ids. MessageBox
 * splits a type into a button set (low four bits) and an icon (next four), runs a heap-held Qt box
 * over the owner's top-level window, and maps the clicked standard button back to an id. A test
 * hook, when set, answers in place of the box. Without a display, the box is reported and answered
 * by dismissalOf. ShowBox and AfxMessageBox both go through MessageBox.
 */
#include "ui/message_box.h"

#include "ui/application.h"
#include "ui/owned_box.h"
#include "ui/placement.h"
#include "ui/test_hooks.h"
#include "ui/text_codec.h"
#include "ui/types.h"
#include "ui/window.h"

#include <QMessageBox>
#include <QPushButton>

namespace ui {

// Agrees with the last choice that MessageBox returns when a box closes unanswered: OK/Cancel and
// Yes/No/Cancel give IDCANCEL, Yes/No gives IDNO, and any other type gives IDOK.
int dismissalOf(std::uint32_t type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

int MessageBox(Window *owner, const std::string &text, const std::string &caption, std::uint32_t type) {
    ensureEventLoop();
    std::string title = caption.empty() ? AfxGetAppName() : caption;
    if (hooks::messageBox)
        return hooks::messageBox({owner, text, title, type});
    if (noDisplay()) {
        sayNotShown(title, text);
        return dismissalOf(type);
    }

    // The box is parented to the owner's top-level window, so CentredBox centres it on the whole
    // window. OwnedBox lets the box survive that window being destroyed during exec.
    OwnedBox<CentredBox<QMessageBox>> box(owner && owner->widget() ? owner->widget()->window() : nullptr);
    box->setWindowTitle(fromBytes(title));
    box->setText(fromBytes(text));
    // For example, MB_YESNOCANCEL | MB_ICONQUESTION is 0x23. Masked with 0xF0 it is 0x20, a
    // question icon; masked with 0x0F it is 3, three buttons.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice &c : choices)
        buttons |= c.button;
    box->setStandardButtons(buttons);
    // The first choice is the default button and the last choice is the one that does least.
    box->setDefaultButton(choices.front().button);
    // Closing a Yes/No box with the title bar is not possible there; elsewhere it is Cancel (or OK).
    if ((type & MB_TYPEMASK) != MB_YESNO)
        box->setEscapeButton(choices.back().button);
    box->exec();
    // Gone with its owner: dismissed.
    QAbstractButton *clicked = box ? box->clickedButton() : nullptr;
    for (const Choice &c : choices)
        if (clicked && clicked == box->button(c.button))
            return c.result;
    // Reached when no button matched, either because the box was closed without one or because it
    // went with its owner. The last choice is returned, the same answer dismissalOf gives.
    return choices.back().result;
}

int AfxMessageBox(const std::string &text, std::uint32_t type) {
    return MessageBox(nullptr, text, {}, type);
}

BoxAnswer ShowBox(Window *owner, const std::string &text, const std::string &caption, BoxButtons buttons,
                  BoxIcon icon) {
    // Only the Error and Warning icons carry over; any other BoxIcon shows no icon.
    uint32_t type = buttons == BoxButtons::OkCancel ? MB_OKCANCEL
                    : buttons == BoxButtons::YesNo  ? MB_YESNO
                                                    : MB_OK;
    if (icon == BoxIcon::Error)
        type |= MB_ICONERROR;
    else if (icon == BoxIcon::Warning)
        type |= MB_ICONWARNING;
    // IDOK and any unexpected id read as Ok.
    switch (MessageBox(owner, text, caption, type)) {
    case IDYES:
        return BoxAnswer::Yes;
    case IDNO:
        return BoxAnswer::No;
    case IDCANCEL:
        return BoxAnswer::Cancel;
    default:
        return BoxAnswer::Ok;
    }
}

} // namespace ui
