// What would wait for a person: message boxes, file dialogs, pop-up menus
// and the tray icon, answered and recorded by the test driver.
#include "ui/application.h"
#include "ui/file_dialog.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "testing/ui/test_driver.h"
#include "ui/tray_icon.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Answers are queued in order, each box takes the next one, and the script records every box it
// answers.
TEST(MessageBoxes, RecordEveryBoxAndReturnTheScriptedButton) {
    ui::test::Script script;
    ui::Frame owner;
    ASSERT_TRUE(owner.Create("Owner"));
    script.answerBox(ui::IDYES);
    script.answerBox(ui::IDCANCEL);
    EXPECT_EQ(owner.MessageBox("Factory default values will be set.\rContinue?", "", ui::MB_YESNO),
              ui::IDYES);
    // AfxMessageBox() has no owner argument, so its box is recorded with kNoWindow as owner.
    EXPECT_EQ(ui::AfxMessageBox("Closing \x96 now", ui::MB_OKCANCEL | ui::MB_ICONWARNING), ui::IDCANCEL);
    ASSERT_EQ(script.boxes().size(), 2u);
    const auto &first = script.boxes()[0];
    EXPECT_EQ(first.text, "Factory default values will be set.\rContinue?");
    // An empty caption is replaced by the application's name.
    EXPECT_EQ(first.caption, ui::AfxGetAppName()) << "no caption: the application's name";
    EXPECT_EQ(first.buttons(), ui::MB_YESNO);
    EXPECT_EQ(first.icon(), 0u);
    EXPECT_EQ(first.owner, owner.GetSafeHwnd());
    const auto &second = script.boxes()[1];
    EXPECT_EQ(second.text, "Closing \x96 now");
    EXPECT_EQ(second.icon(), ui::MB_ICONWARNING);
    EXPECT_EQ(second.owner, ui::kNoWindow);
}

// ShowBox() turns the enums into MB_ flags and the pressed button id back into a BoxAnswer. Each
// case gets its own Script, so no answer carries over.
TEST(MessageBoxes, PlainCodesBoxesShowWithTheirButtonsAndIcon) {
    struct Case {
        BoxButtons buttons;
        BoxIcon icon;
        int pressed;
        std::uint32_t type;
        BoxAnswer answer;
    } cases[] = {
        {BoxButtons::Ok, BoxIcon::Error, ui::IDOK, ui::MB_OK | ui::MB_ICONERROR, BoxAnswer::Ok},
        {BoxButtons::OkCancel, BoxIcon::None, ui::IDCANCEL, ui::MB_OKCANCEL, BoxAnswer::Cancel},
        {BoxButtons::YesNo, BoxIcon::Warning, ui::IDYES, ui::MB_YESNO | ui::MB_ICONWARNING, BoxAnswer::Yes},
        {BoxButtons::YesNo, BoxIcon::None, ui::IDNO, ui::MB_YESNO, BoxAnswer::No},
    };
    for (const Case &c : cases) {
        ui::test::Script script;
        script.answerBox(c.pressed);
        EXPECT_EQ(ui::ShowBox(nullptr, "Text", "Caption", c.buttons, c.icon), c.answer);
        ASSERT_EQ(script.boxes().size(), 1u);
        // Buttons and icon are ORed together to compare with the full type in the table.
        EXPECT_EQ(script.boxes()[0].buttons() | script.boxes()[0].icon(), c.type);
    }
    // Without an installed function nobody is asked: the choice that does least.
    BoxHook none;
    // With no function installed, a box gives Cancel when it has a Cancel button and No for
    // Yes/No.
    EXPECT_EQ(none.ask("t", "c", BoxButtons::OkCancel, BoxIcon::None), BoxAnswer::Cancel);
    EXPECT_EQ(none.ask("t", "c", BoxButtons::YesNo, BoxIcon::None), BoxAnswer::No);
}

TEST(MessageBoxes, AnUnscriptedBoxFailsTheTestAndIsDismissedInsteadOfWaiting) {
    struct Case {
        std::uint32_t type;
        int result;
    };
    // Each box is dismissed as the least-acting button of its type: OK for MB_OK, Cancel when
    // there is one, No for Yes/No.
    for (Case c : {Case{ui::MB_OK, ui::IDOK}, Case{ui::MB_OKCANCEL, ui::IDCANCEL},
                   Case{ui::MB_YESNO, ui::IDNO}, Case{ui::MB_YESNOCANCEL, ui::IDCANCEL}}) {
        int result = 0;
        // EXPECT_NONFATAL_FAILURE passes only if the statement raises exactly one non-fatal
        // failure whose message contains this text.
        EXPECT_NONFATAL_FAILURE(
            result = ui::MessageBox(nullptr, "Surprise", "Caption", c.type),
            "message box without a scripted answer: caption \"Caption\", text \"Surprise\"");
        EXPECT_EQ(result, c.result);
    }
}

// The Script is destroyed inside the macro, so the failure it reports for the leftover answer is
// caught there.
TEST(MessageBoxes, UnusedAnswersFailTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ui::test::Script script;
            script.answerBox(ui::IDOK);
        },
        "1 scripted message box answer(s) not used");
}

TEST(FileDialogs, FilterStringsParseIntoPairs) {
    // Description and patterns alternate between bars, and "||" ends the list.
    auto entries = ui::FileDialog::parseFilter("Qiv Macro Files (*.qiv)|*.qiv|All Files (*.*)|*.*||");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "Qiv Macro Files (*.qiv)");
    EXPECT_EQ(entries[0].patterns, "*.qiv");
    EXPECT_EQ(entries[1].patterns, "*.*");
    EXPECT_TRUE(ui::FileDialog::parseFilter("").empty());
    EXPECT_EQ(ui::FileDialog::parseFilter("Odd|").size(), 1u) << "a missing closing bar is forgiven";
}

// A dot in a directory name does not count as an extension, and a trailing dot does.
TEST(FileDialogs, TheDefaultExtensionIsAppendedOnlyWhenTheNameHasNone) {
    const std::pair<const char *, const char *> cases[] = {
        {"/tmp/macro", "/tmp/macro.qiv"},
        {"/tmp/macro.txt", "/tmp/macro.txt"},
        {"/tmp/dir.d/macro", "/tmp/dir.d/macro.qiv"},
        {"macro.", "macro."},
    };
    for (auto [typed, path] : cases) {
        ui::test::Script script;
        script.answerFile(typed);
        // false makes this a save dialog, which is why the recorded entry has open false.
        ui::FileDialog dialog(false, "qiv", "start.qiv", "Qiv Macro Files (*.qiv)|*.qiv||");
        EXPECT_EQ(dialog.DoModal(), ui::IDOK);
        EXPECT_EQ(dialog.GetPathName(), path);
        ASSERT_EQ(script.fileDialogs().size(), 1u);
        EXPECT_FALSE(script.fileDialogs()[0].open);
        EXPECT_EQ(script.fileDialogs()[0].initialName, "start.qiv");
        EXPECT_EQ(script.fileDialogs()[0].result, path);
    }
    ui::test::Script script;
    // A cancelled dialog returns IDCANCEL and leaves the path empty.
    script.cancelFile();
    ui::FileDialog open(true, "qiv");
    EXPECT_EQ(open.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "");
}

TEST(PopupMenus, ThePickedCommandRunsOnTheOwnerAfterTheMenuCloses) {
    ui::test::Script script;
    ui::Frame owner;
    ASSERT_TRUE(owner.Create("Owner"));
    int picked = 0;
    owner.onCommand(32785, [&] { picked = 32785; });
    ui::Menu menu;
    // subMenu(0) is "ListCtrlMenu". Its separator counts as an entry, giving the 3 entries checked
    // below.
    menu.popup("ListCtrlMenu").item(32785, "&Run").separator().item(32786, "&Stop");
    script.choosePopup(32785);
    // A scripted 0 means the menu is dismissed without a choice.
    script.choosePopup(0);
    // The chosen id is returned and also dispatched to the owner's onCommand handler.
    EXPECT_EQ(menu.subMenu(0)->TrackPopupMenu(&owner, ui::GetCursorPos()), 32785);
    EXPECT_EQ(picked, 32785);
    picked = 0;
    EXPECT_EQ(menu.subMenu(0)->TrackPopupMenu(&owner, ui::GetCursorPos()), 0);
    EXPECT_EQ(picked, 0);
    ASSERT_EQ(script.popups().size(), 2u);
    EXPECT_EQ(script.popups()[0].entries().size(), 3u);
}

TEST(Tray, StateIsKeptAndButtonPressesReachTheOwner) {
    constexpr std::uint32_t kCallback = 2005;
    ui::Frame owner;
    ASSERT_TRUE(owner.Create("Hidden"));
    std::vector<ui::LParam> clicks;
    owner.onMessage(kCallback, [&](ui::WParam id, ui::LParam mouse) {
        EXPECT_EQ(id, 1u);
        clicks.push_back(mouse);
        return ui::LResult(0);
    });
    // The fields are owner, icon id 1, flags, callback message, icon resource 2002 and tip.
    ui::NotifyIconData data{owner.GetSafeHwnd(), 1,    ui::NIF_MESSAGE | ui::NIF_ICON | ui::NIF_TIP,
                            kCallback,           2002, "QIV DLL Control"};
    // MODIFY before ADD fails, and so does a second ADD for the same owner and id.
    EXPECT_FALSE(ui::Shell_NotifyIcon(ui::NIM_MODIFY, data)) << "nothing to modify yet";
    EXPECT_TRUE(ui::Shell_NotifyIcon(ui::NIM_ADD, data));
    EXPECT_FALSE(ui::Shell_NotifyIcon(ui::NIM_ADD, data));
    // Only NIF_ICON is set, so this modify changes the icon and the tip stays as it was.
    data.flags = ui::NIF_ICON;
    data.iconId = 2015;
    EXPECT_TRUE(ui::Shell_NotifyIcon(ui::NIM_MODIFY, data));
    ui::TrayState state = ui::trayIcon(owner.GetSafeHwnd(), 1);
    EXPECT_TRUE(state.present);
    EXPECT_EQ(state.iconId, 2015);
    EXPECT_EQ(state.tip, "QIV DLL Control");
    // Each click sends kCallback to the owner with the icon id as WParam and the mouse message as
    // LParam. true means the right button.
    ui::test::clickTray(owner.GetSafeHwnd(), 1);
    ui::test::clickTray(owner.GetSafeHwnd(), 1, true);
    EXPECT_EQ(clicks, (std::vector<ui::LParam>{ui::WM_LBUTTONDOWN, ui::WM_RBUTTONDOWN}));
    EXPECT_TRUE(ui::Shell_NotifyIcon(ui::NIM_DELETE, data));
    // A second DELETE finds nothing to remove.
    EXPECT_FALSE(ui::Shell_NotifyIcon(ui::NIM_DELETE, data));
    EXPECT_FALSE(ui::trayIcon(owner.GetSafeHwnd(), 1).present);
}

} // namespace
