// The popups: message and confirmation (the ui layer's message box), the
// generic popup and the prompt (a dialog of our own), the file selection (the
// ui layer's file dialog). Each holds back timer ticks while it is open.
#include "panel/core.h"
#include "panel/panel.h"
#include "panel/panel_window.h"
#include "panel/placement.h"
#include "panel/popup_hooks.h"

#include <ui/application.h>
#include <ui/file_dialog.h>
#include <ui/message_box.h>
#include <ui/owned_box.h>
#include <ui/placement.h>
#include <ui/text_area.h>
#include <ui/text_codec.h>
#include <ui/types.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

using panel::core;

namespace panel::hooks {
// The test driver's hook. When it is set, showPopup passes it the request and returns its answer
// without building any dialog.
std::function<PopupAnswer(const PopupRequest &)> popup;
}

namespace {

// While a popup is open, no tick and no callback runs: the user answers the
// popup, and the field it took the focus from reports nothing.
struct PopupOpen {
    // Each popup function declares one of these at its top, so ticks and callbacks stay held back
    // until that function returns, early returns included.
    panel::HoldTicks hold;
    panel::ProgramCall call;
};

// The window a popup belongs to and centres on (none: the screen).
ui::Window *owner() {
    return panel::popupOwner();
}

// Returns the chosen 1-based button and the field's text. The hook is tried first, then a run
// without a display, and only then a real modal dialog; the first two build no widgets.
panel::hooks::PopupAnswer showPopup(const panel::hooks::PopupRequest &r) {
    // Taken before the hook is asked, so ticks are held back even while a test answers.
    PopupOpen open;
    if (panel::hooks::popup)
        return panel::hooks::popup(r);
    // With no escape button the last button is the dismissal: buttons {"Yes","No","Maybe"} give 3,
    // so closing the dialog without a click yields 3.
    int dismissal = r.escapeButton ? r.escapeButton : int(r.buttons.size());
    if (ui::noDisplay()) {
        ui::sayNotShown(r.title, r.message);
        // Without a display the message is reported and the popup counts as dismissed, with no
        // text.
        return {dismissal, {}};
    }
    ui::Window *o = owner();
    // Centred on its owner once its size is final, as the message boxes are.
    ui::OwnedBox<ui::CentredBox<QDialog>> box(o && o->widget() ? o->widget()->window() : nullptr);
    QDialog *dialog = &*box;
    dialog->setWindowTitle(ui::fromBytes(r.title));
    auto *column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(ui::fromBytes(r.message), dialog));
    // Stays null when no field is wanted, and the return value tests it before reading any text.
    QLineEdit *edit = nullptr;
    if (r.input) {
        edit = new ui::LineField(dialog);
        // A non-positive maxLength gives the field a limit of 32767 characters.
        edit->setMaxLength(r.maxLength > 0 ? r.maxLength : 32767);
        column->addWidget(edit);
    }
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Overwritten only by a button click. The lambdas capture it by reference, which holds because
    // exec() returns before this frame ends.
    int chosen = dismissal;
    for (std::size_t i = 0; i < r.buttons.size(); ++i) {
        auto *b = new QPushButton(ui::fromBytes(r.buttons[i]), dialog);
        int number = int(i) + 1;
        // No button becomes the default just by having the focus; only the enterButton is the
        // default, and with enterButton 0 none is.
        b->setAutoDefault(false);
        b->setDefault(number == r.enterButton);
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, &chosen, number] {
            chosen = number;
            // Ends exec(); the number travels back through chosen, not through exec's result.
            dialog->done(number);
        });
        row->addWidget(b);
    }
    column->addLayout(row);
    // The field takes the focus so that typing goes into it at once.
    if (edit)
        edit->setFocus();
    // Escape: the escape button (QDialog rejects; the result stays the dismissal).
    dialog->exec();
    // Gone with its owner: dismissed, its field with it.
    return {chosen, edit && box ? ui::toBytes(edit->text()) : std::string()};
}

// Writes up to maxLength bytes plus a terminator, so the buffer needs maxLength + 1 bytes:
// maxLength 4 and "hello" give "hell" and a zero in byte 4.
void copyOut(char *buffer, int maxLength, const std::string &text) {
    if (!buffer || maxLength <= 0)
        return;
    std::size_t n = std::min(text.size(), std::size_t(maxLength));
    text.copy(buffer, n);
    buffer[n] = '\0';
}

} // namespace

int MessagePopup(const char *title, const char *message) {
    PopupOpen open;
    // Always returns 0, whatever the box reports.
    ui::MessageBox(owner(), message ? message : "", title ? title : "", ui::MB_OK);
    return 0;
}

int ConfirmPopup(const char *title, const char *message) {
    PopupOpen open;
    // Only Yes gives 1; every other result, a close included, gives 0.
    return ui::MessageBox(owner(), message ? message : "", title ? title : "", ui::MB_YESNO) == ui::IDYES ? 1
                                                                                                          : 0;
}

// The two unnamed ints are ignored. Null or empty labels are skipped, so button2 "" and button3
// "Retry" give two buttons, with Retry numbered 2; with no labels at all a single OK button is
// shown.
int GenericMessagePopup(const char *title, const char *message, const char *button1, const char *button2,
                        const char *button3, char *responseBuffer, int maxResponseLength, int, int,
                        int enterButton, int escapeButton) {
    panel::hooks::PopupRequest r;
    r.title = title ? title : "";
    r.message = message ? message : "";
    for (const char *b : {button1, button2, button3})
        if (b && *b)
            r.buttons.push_back(b);
    if (r.buttons.empty())
        r.buttons.push_back("OK");
    // A field is shown only when there is a buffer and a positive length to fill.
    r.input = responseBuffer && maxResponseLength > 0;
    r.maxLength = maxResponseLength;
    // Out-of-range numbers become 0, meaning none; with no escape button, showPopup treats the
    // last button as the dismissal.
    auto valid = [&](int b) { return b >= 1 && b <= int(r.buttons.size()) ? b : 0; };
    r.enterButton = valid(enterButton);
    r.escapeButton = valid(escapeButton);
    panel::hooks::PopupAnswer a = showPopup(r);
    if (r.input)
        copyOut(responseBuffer, maxResponseLength, a.text);
    // Clamped because a hook may answer any number: 5 with two buttons returns 2, and 0 returns 1.
    return std::clamp(a.button, 1, int(r.buttons.size()));
}

int PromptPopup(const char *title, const char *message, char *responseBuffer, int maxResponseLength) {
    // Checked before anything is shown, so a bad buffer opens no dialog.
    if (!responseBuffer || maxResponseLength <= 0)
        return UIE_NULL_POINTER;
    panel::hooks::PopupRequest r;
    r.title = title ? title : "";
    r.message = message ? message : "";
    r.buttons = {"OK", "Cancel"};
    r.input = true;
    r.maxLength = maxResponseLength;
    r.enterButton = 1;
    r.escapeButton = 2;
    panel::hooks::PopupAnswer a = showPopup(r);
    // On Cancel or a dismissal the buffer still receives an empty string, so earlier contents
    // never read as an answer.
    copyOut(responseBuffer, maxResponseLength, a.button == 1 ? a.text : std::string());
    // Escape is button 2, so every dismissal reports as a cancel.
    return a.button == 1 ? 0 : UIE_USER_CANCEL;
}

// The unnamed ints are ignored. The filter is a list of label|pattern pairs ending in "||", and
// the result is one of the VAL_* codes.
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec, const char *fileTypeList,
                    const char *title, int buttonLabel, int, int restrictExtension, int, int,
                    char *pathName) {
    if (!pathName)
        return UIE_NULL_POINTER;
    PopupOpen open;
    std::string spec = defaultFileSpec ? defaultFileSpec : "";
    std::string filter;
    // The spec serves as both label and pattern: "*.txt" with the type list "*.csv" gives
    // "*.txt|*.txt|*.csv|*.csv|All Files (*.*)|*||".
    if (!spec.empty())
        filter += spec + "|" + spec + "|";
    if (fileTypeList && *fileTypeList)
        filter += std::string(fileTypeList) + "|" + fileTypeList + "|";
    filter += "All Files (*.*)|*||";
    std::string ext;
    // A default extension is set only for a single plain pattern: "*.txt" gives "txt", while
    // "*.t?t" or "data.txt" gives none.
    if (restrictExtension && spec.rfind("*.", 0) == 0 && spec.find_first_of("*?", 2) == std::string::npos)
        ext = spec.substr(2);
    std::string folder = defaultDirectory && *defaultDirectory ? defaultDirectory : ".";
    // A spec with wildcards names no file, so only the folder is used: "*.txt" in "logs" gives
    // "logs/", while "a.dat" gives "logs/a.dat".
    std::string initial = folder + "/" + (spec.find_first_of("*?") == std::string::npos ? spec : "");
    // The first argument is false only for VAL_SAVE_BUTTON.
    ui::FileDialog dialog(buttonLabel != VAL_SAVE_BUTTON, ext, initial, filter, owner());
    if (title && *title)
        dialog.setTitle(title);
    // Cleared before the dialog, so every failure leaves an empty path.
    pathName[0] = '\0';
    if (dialog.DoModal() != ui::IDOK)
        return VAL_NO_FILE_SELECTED;
    std::string path = dialog.GetPathName();
    // A path that would not fit MAX_PATHNAME_LEN bytes with its terminator counts as no selection
    // rather than being cut short.
    if (path.size() >= MAX_PATHNAME_LEN)
        return VAL_NO_FILE_SELECTED;
    path.copy(pathName, path.size());
    pathName[path.size()] = '\0';
    std::error_code ec;
    // An error from exists() counts as not existing, so such a file is reported as new.
    return std::filesystem::exists(path, ec) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}
