// The test driver: drives real windows on the offscreen platform the way a
// user does, answers message boxes, file dialogs, modal dialogs and pop-up
// menus from a script, and pumps the message loop until a condition holds.
// Link `qiv_ui_driver` (it reports through GoogleTest).
//
//     ui::test::Script script;                 // records every box; one per test
//     script.answerBox(ui::IDYES);             // the next box gets Yes
//     script.onModal([](ui::Dialog &d) {       // the next modal dialog
//         ui::test::type(d, 1008, "3");
//         ui::test::click(d, IDOK);
//     });
//     ui::test::click(frame, 1001);            // may open boxes and dialogs
//     EXPECT_EQ(script.boxes().at(0).text, "Com Connection Ok.");
//
// A box, file dialog, modal dialog or pop-up menu that appears while a Script
// lives and has no scripted answer fails the test and is dismissed (Cancel,
// or No for Yes/No boxes) instead of waiting for a person.
#pragma once

#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/rich_edit.h"
#include "ui/window.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace ui::test {

struct BoxRecord {
    std::string text;
    std::string caption;
    std::uint32_t type = 0; // MB_ buttons | MB_ icon
    Handle owner = kNoWindow;
    int answer = 0;
    std::uint32_t buttons() const { return type & 0x0F; }
    std::uint32_t icon() const { return type & 0xF0; }
};

struct FileDialogRecord {
    bool open = true;
    std::string title;
    std::string defaultExt;
    std::string initialName;
    std::string filter;
    std::string result; // the path returned, empty when cancelled
};

class Script {
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    // Answers, used in the order they are given.
    void answerBox(int result);
    // `check` runs while the box is "open" (timers keep firing around it)
    // and returns the button pressed.
    void answerBox(std::function<int(const BoxRecord &)> check);
    // The user types `name` into the next file dialog and presses OK (the
    // default extension is appended when `name` has none).
    void answerFile(const std::string &name);
    void cancelFile();
    // Runs `driver` inside the next modal dialog's loop, after OnInitDialog;
    // the driver ends the dialog (click OK, Escape ...). Dialogs of the same
    // class nest: a driver may queue further answers for dialogs it opens.
    void onModal(std::function<void(Dialog &)> driver);
    // Picks `id` in the next pop-up menu (0 dismisses it).
    void choosePopup(int id);

    const std::vector<BoxRecord> &boxes() const { return boxes_; }
    const std::vector<FileDialogRecord> &fileDialogs() const { return files_; }
    // Pop-up menus shown, as their entries.
    const std::vector<Menu> &popups() const { return popups_; }
    void clear();

    // Answers not used by the end of the test fail it.
private:
    friend struct ScriptHooks;
    std::deque<std::function<int(const BoxRecord &)>> boxAnswers_;
    std::deque<std::string> fileAnswers_; // "\x01" cancels
    std::deque<std::function<void(Dialog &)>> modalDrivers_;
    std::deque<int> popupAnswers_;
    std::vector<BoxRecord> boxes_;
    std::vector<FileDialogRecord> files_;
    std::vector<Menu> popups_;
};

// While it lives, message boxes and file dialogs are Qt's own, shown and
// waiting for input: for a test that drives them itself with keys and clicks.
class RealBoxes {
public:
    RealBoxes();
    ~RealBoxes();
    RealBoxes(const RealBoxes &) = delete;
    RealBoxes &operator=(const RealBoxes &) = delete;
};

// Runs `act` on the next shown modal widget (a Qt box under RealBoxes) from
// inside its loop; `act` returns false, having done nothing, to let that
// widget pass and wait for the next one. No wait holds a test for good: when
// no box is taken within `timeoutMs`, or the box taken is still open
// `timeoutMs` after, the test fails and the box showing is closed; and the
// wait ends with the test's Script or RealBoxes, failing the test if its box
// never showed.
void whenModalShown(std::function<bool(QWidget &)> act, std::uint32_t timeoutMs = 30000);

// Waits until Qt's file box lists `name` in the folder it shows, as a user
// waits to see it before typing; false when it does not within 5 s.
bool fileBoxLists(QFileDialog &box, const std::string &name);

// Pumps the message loop until `condition` holds (true) or `timeoutMs` passes (false).
bool pumpUntil(const std::function<bool()> &condition, std::uint32_t timeoutMs = 5000);
// Runs what is waiting in the message loop now.
void pump();

// Top-level windows that exist now (frames and dialogs, hidden ones too).
std::vector<Window *> topLevelWindows();
// The top-level window whose caption is `caption` (a shown one before a hidden
// one), or null.
Window *findWindow(const std::string &caption);
// The first top-level window of class T, or null.
template <class T> T *findWindow() {
    for (Window *w : topLevelWindows())
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

// Acting as the user. Each fails the test when the control is missing,
// disabled or hidden (a user could not reach it).
void click(Window &parent, int id);                      // button, check box, radio, clickable static
void doubleClick(Window &parent, int id, int item = -1); // list box / list control row, static
void rightClick(Window &parent, int id, int item = -1);
// A right click on the control, then a click on `entry` (its text without
// '&' and shortcut) of the context menu that opens.
void chooseFromContextMenu(Window &parent, int id, const std::string &entry);
// The same at `at` in a widget that is none of our controls (a list of Qt's file box).
void chooseFromContextMenu(QWidget &target, QPoint at, const std::string &entry);
void middleClick(Window &parent, int id); // in a text control: pastes the selection (X11)
// A click into a single-line text, where it puts the caret before the
// character at `position` (0: before the first); in a control of several
// fields, into field `field`.
void clickInText(Window &parent, int id, int position, int field = 0);
// Focuses the edit, unless the focus is in it already, and types each character.
void type(Window &parent, int id, const std::string &text);
void setText(Window &parent, int id, const std::string &text); // replace an edit's text as the user does
void choose(Window &parent, int id, int index);                // combo, list box, list control row, tab
void chooseText(Window &parent, int id, const std::string &text);
void pressKey(Window &window, unsigned virtualKey, unsigned modifiers = 0); // to the focused control
void command(Frame &frame, int id);         // a menu item or toolbar button, if enabled
void systemCommand(Dialog &dialog, int id); // an entry of the dialog's system menu
void closeWindow(Window &window);           // the title bar's close button
void clickTray(Handle window, std::uint32_t iconId, bool right = false);

// The ways text comes into a control other than typing it. bringText puts
// `text` on the clipboard and the X selection, then brings it in by `way`: a
// paste by keys, the middle button or the context menu; dragged in from
// another program; committed by an input method where the focus takes one.
enum class TextWay { CtrlV, ShiftInsert, MiddleButton, ContextMenu, Drop, InputMethod };
inline constexpr TextWay kTextWays[] = {TextWay::CtrlV,       TextWay::ShiftInsert, TextWay::MiddleButton,
                                        TextWay::ContextMenu, TextWay::Drop,        TextWay::InputMethod};
void bringText(Window &parent, int id, TextWay way, const QString &text);
// The same into a text field that is none of our controls (one that Qt makes
// itself, as the name field of its file box).
void bringText(QWidget &field, TextWay way, const QString &text);
const char *nameOf(TextWay way);

// Reading back.
std::string text(Window &parent, int id);
bool enabled(Window &parent, int id);
bool visible(Window &parent, int id);
std::vector<ColorRun> colorRuns(Window &parent, int id);

// The texts of the window's visible labels that their room cuts (in width or
// height), in the font each label has.
std::vector<std::string> cutLabels(Window &window);
// The dialog fonts a fit test goes through: "" (the font dialogs choose by
// themselves) and every installed family that writes Latin but symbol
// fonts: those write no letters (Qt draws a text set in one with another
// font while its metrics stay the symbol font's), and no dialog text is
// shown in one.
std::vector<std::string> dialogFontFamilies();
// Dialogs created while it lives use `family` (see hooks::dialogFontFamily).
class DialogFontScope {
public:
    explicit DialogFontScope(const std::string &family);
    ~DialogFontScope();
    DialogFontScope(const DialogFontScope &) = delete;
    DialogFontScope &operator=(const DialogFontScope &) = delete;
};
// Saves a picture of the window to a PNG (for a person to look at); false on failure.
bool grab(Window &window, const std::string &pngPath);
// Where a test keeps the picture `name` for a person to look at: `name`.png
// in the build's test-pictures folder (made when missing), never in the
// folder the test runs in.
std::string picturePath(const std::string &name);

} // namespace ui::test
