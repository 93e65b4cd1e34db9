// The test driver of the panel programs: panels are ui windows, so the ui
// driver's actions (click, type, choose, read back, grab) work on them
// through window(); this adds what is the panel run-time's own: clicks
// through the window system, timer ticks, tabs, answers for the generic and prompt
// popups, and the capture of standard I/O and debug output.
// Link `qiv_panel_driver`.
//
//     panel::test::Script script;           // one per test; also ui's boxes and file dialogs
//     script.answerBox(ui::IDYES);          // the next ConfirmPopup says Yes
//     script.answerPopup(2);                // the next generic popup: its second button
//     int p = LoadPanel(0, "filter.uir", 5);
//     ui::test::click(panel::test::window(p), 16);
//     panel::test::tick(p, 47);
//     EXPECT_EQ(script.stdio(), "...");
//
// A popup without a scripted answer fails the test and is dismissed.
#pragma once

#include "testing/ui/test_driver.h"

#include <deque>
#include <string>
#include <vector>

namespace panel::test {

struct PopupRecord {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool input = false;
    int button = 0;   // the answer
    std::string text; // typed into the input field
};

class Script : public ui::test::Script {
public:
    Script();
    ~Script();

    // The next generic popup or prompt: press `button` (1..3; a prompt's OK is
    // 1, Cancel 2) after typing `text` into its field.
    void answerPopup(int button, const std::string &text = {});
    const std::vector<PopupRecord> &popups() const { return popups_; }

    // What the program printed to the standard I/O window and as traces.
    const std::string &stdio() const { return stdio_; }
    const std::string &debug() const { return debug_; }

private:
    friend struct PopupHooks;
    std::deque<PopupRecord> answers_;
    std::vector<PopupRecord> popups_;
    std::string stdio_;
    std::string debug_;
};

// The panel's window, for the ui driver's actions; never null: a bad handle
// throws, which fails the test that asked.
ui::Window *window(int panel);
// A left click on the control as the window system delivers it: to the
// window at the control's place, so that a popup panel installed above it
// blocks the click as it blocks a user's (the ui driver's click goes to the
// control itself). Fails the test when the control is missing, dimmed or
// hidden.
void click(int panel, int control);
// The same with the right button.
void rightClick(int panel, int control);
// One tick of a timer control, delivered as the loop delivers it: it waits
// while a popup, Delay or blocking wait runs, or while its own callback runs.
void tick(int panel, int timer);
// Chooses a tab of a tab control as the user does (a dimmed one cannot be).
void chooseTab(int panel, int tabControl, int index);
// Saves a picture of the panel (its window) to a PNG.
bool grab(int panel, const std::string &pngPath);

} // namespace panel::test
