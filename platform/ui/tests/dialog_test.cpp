// Dialogs: modal and modeless life, the Enter and Escape rules, control
// notifications and the class library's conversions.
#include "testing/ui/test_driver.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/list_controls.h"
#include "ui/qt_convert.h"
#include "ui/resources.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Ids for SampleDialog's controls, which every test below shares.
enum {
    IDC_NAME = 1001,
    IDC_APPLY = 1002,
    IDC_MODE_A = 1003,
    IDC_MODE_B = 1004,
    IDC_MODE_C = 1005,
    IDC_LIST = 1006
};

// OnOK reads the name before EndDialog, so the value is still in name after DoModal has destroyed
// the window.
class SampleDialog : public ui::Dialog {
public:
    SampleDialog() : ui::Dialog(100, "Sample", {200, 120}) {
        add<ui::Edit>(IDC_NAME, {10, 10, 100, 12});
        // Group starts a new group at A and another at the combo box, so A, B and C form one radio
        // group.
        add<ui::RadioButton>(IDC_MODE_A, {10, 30, 50, 10}, "A", ui::Group);
        add<ui::RadioButton>(IDC_MODE_B, {10, 42, 50, 10}, "B");
        add<ui::RadioButton>(IDC_MODE_C, {10, 54, 50, 10}, "C");
        add<ui::ComboBox>(IDC_LIST, {70, 30, 60, 60}, "", ui::Group);
        add<ui::Button>(IDC_APPLY, {140, 10, 50, 14}, "Apply");
        add<ui::Button>(ui::IDOK, {140, 80, 50, 14}, "OK", ui::DefaultButton);
        add<ui::Button>(ui::IDCANCEL, {140, 98, 50, 14}, "Cancel");
        onNotify(IDC_NAME, ui::Notify::Changed, [this] { ++nameChanges; });
        onNotify(IDC_LIST, ui::Notify::SelChange, [this] { ++listChanges; });
        onCommand(IDC_APPLY, [this] { ++applies; });
    }
    bool OnInitDialog() override {
        // This program change already sends one Changed notice, counted by nameChanges.
        SetDlgItemText(IDC_NAME, "start");
        auto *list = item<ui::ComboBox>(IDC_LIST);
        list->AddString("one");
        list->AddString("two");
        return true;
    }
    void OnOK() override {
        name = GetDlgItemText(IDC_NAME);
        EndDialog(ui::IDOK);
    }
    int nameChanges = 0;
    int listChanges = 0;
    int applies = 0;
    std::string name;
};

// A modal dialog blocks the window it belongs to, and only that one: a
// window that is not its owner (a log, a read-out) stays usable meanwhile.
// A modal dialog without an owner blocks every other window, but not the
// windows it opens itself nor a window marked to stay usable beside it.
TEST(Dialog, ModalBlocksItsOwnerOnlyOrWithoutOneEveryOtherWindow) {
    struct Prompt : ui::Dialog {
        explicit Prompt(ui::Window *owner) : ui::Dialog(101, "Prompt", {100, 40}, owner) {
            add<ui::Button>(ui::IDOK, {40, 20, 50, 14}, "OK", ui::DefaultButton);
        }
    };
    struct BlockWatch : QObject {
        bool blocked = false;
        bool eventFilter(QObject *, QEvent *event) override {
            blocked = blocked || event->type() == QEvent::WindowBlocked;
            return false;
        }
    };
    // Each pass builds all its dialogs afresh: first a prompt without an owner, then one owned by
    // owner.
    for (bool owned : {false, true}) {
        ui::test::Script script;
        SampleDialog owner, other, companion;
        ASSERT_TRUE(owner.Create(nullptr, true));
        ASSERT_TRUE(other.Create(nullptr, true));
        ASSERT_TRUE(companion.Create(nullptr, true));
        // Marked before the prompt runs, so the companion should see no WindowBlocked event in
        // either pass.
        companion.KeepUsableUnderModalDialogs();
        BlockWatch ownerWatch, otherWatch, childWatch, companionWatch;
        owner.widget()->installEventFilter(&ownerWatch);
        other.widget()->installEventFilter(&otherWatch);
        companion.widget()->installEventFilter(&companionWatch);
        Prompt prompt(owned ? &owner : nullptr);
        SampleDialog child;
        // Runs once the prompt's modal loop starts. The child is created with the prompt as its
        // owner and pumped while shown, so a block would reach childWatch; the script then ends
        // the prompt with OK.
        script.onModal([&](ui::Dialog &d) {
            ASSERT_TRUE(child.Create(&prompt, false));
            child.widget()->installEventFilter(&childWatch);
            child.ShowWindow(ui::SW_SHOW);
            ui::test::pump();
            child.DestroyWindow();
            ui::test::click(d, ui::IDOK);
        });
        EXPECT_EQ(prompt.DoModal(), ui::IDOK);
        // The owner is blocked in both passes, and other is blocked only when the prompt has no
        // owner.
        EXPECT_TRUE(ownerWatch.blocked) << owned;
        EXPECT_EQ(otherWatch.blocked, !owned) << owned;
        EXPECT_FALSE(childWatch.blocked) << owned;
        EXPECT_FALSE(companionWatch.blocked) << owned;
        // The companion also gets no transient parent, in either pass.
        EXPECT_EQ(companion.widget()->windowHandle()->transientParent(), nullptr) << owned;
        owner.widget()->removeEventFilter(&ownerWatch);
        other.widget()->removeEventFilter(&otherWatch);
    }
}

// A dialog opens centred on its owner, or on the screen without one (or
// when its owner is hidden), whole on the screen; a dialog the program has
// placed, or one shown again after the user moved it, stays where it is.
TEST(Dialog, OpensCentredOnItsOwnerOrTheScreen) {
    struct Prompt : ui::Dialog {
        explicit Prompt(ui::Window *owner) : ui::Dialog(101, "Prompt", {100, 40}, owner) {
            add<ui::Button>(ui::IDOK, {40, 20, 50, 14}, "OK", ui::DefaultButton);
        }
    };
    // The centre of the frame, title bar included.
    auto centre = [](const ui::Window &w) { return w.widget()->frameGeometry().center(); };
    SampleDialog owner;
    ASSERT_TRUE(owner.Create(nullptr, true));
    QRect screen = owner.widget()->screen()->availableGeometry();
    struct Case {
        const char *what;
        QPoint ownerAt;
        bool ownerShown;
        bool owned;
    };
    const Case cases[] = {{"owned", {120, 90}, true, true},
                          {"owned, owner elsewhere", {10, 200}, true, true},
                          {"without an owner", {120, 90}, true, false},
                          {"owner hidden", {120, 90}, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        owner.widget()->move(c.ownerAt);
        owner.ShowWindow(c.ownerShown ? ui::SW_SHOW : ui::SW_HIDE);
        // The owner only counts when it is given and shown; otherwise the expected centre is the
        // screen's.
        bool onOwner = c.owned && c.ownerShown;
        QPoint expected = onOwner ? centre(owner) : screen.center();
        ui::test::Script script;
        Prompt modal(c.owned ? &owner : nullptr);
        QPoint seen;
        script.onModal([&](ui::Dialog &d) {
            seen = centre(d);
            ui::test::click(d, ui::IDOK);
        });
        modal.DoModal();
        // A tolerance of 2 pixels allows for rounding when centring.
        EXPECT_LE((seen - expected).manhattanLength(), 2);
        // A modeless dialog shown at once must open in the same place as the modal one.
        Prompt modeless(c.owned ? &owner : nullptr);
        ASSERT_TRUE(modeless.Create(c.owned ? &owner : nullptr, true));
        EXPECT_LE((centre(modeless) - expected).manhattanLength(), 2);
    }
    owner.ShowWindow(ui::SW_SHOW);

    // An owner hanging off the screen's corner: the dialog stays whole on the screen.
    owner.widget()->move(screen.right() - 40, screen.bottom() - 30);
    Prompt cornered(&owner);
    ASSERT_TRUE(cornered.Create(&owner, true));
    EXPECT_TRUE(screen.contains(cornered.widget()->frameGeometry()));

    // Placed by the program before showing, or moved and shown again: it stays.
    Prompt placed(&owner);
    ASSERT_TRUE(placed.Create(&owner));
    // Moved before it is first shown, so showing must not centre it.
    placed.MoveWindow(ui::Rect::fromSize(33, 44, placed.widget()->width(), placed.widget()->height()));
    placed.ShowWindow(ui::SW_SHOW);
    EXPECT_EQ(placed.widget()->pos(), QPoint(33, 44));
    placed.ShowWindow(ui::SW_HIDE);
    // A move while hidden, standing in for the user, must also survive the next show.
    placed.widget()->move(55, 66);
    placed.ShowWindow(ui::SW_SHOW);
    EXPECT_EQ(placed.widget()->pos(), QPoint(55, 66));
}

// A static text that needs more lines than its place holds gets them: what
// lies below moves down, its group grows and so does the dialog; a label
// beside a field keeps its place and so does the field.
TEST(Dialog, StaticTextsGetTheRoomTheirTextNeeds) {
    enum { IDC_PROMPT = 1101, IDC_COUNT = 1102, IDC_LABEL = 1103, IDC_FIELD = 1104, IDC_GROUP = 1105 };
    struct Prompt : ui::Dialog {
        Prompt() : ui::Dialog(103, "Prompt", {200, 110}) {
            add<ui::GroupBox>(IDC_GROUP, {7, 7, 186, 78}, "Count:");
            add<ui::Static>(IDC_LABEL, {14, 18, 40, 10}, "Name");
            add<ui::Edit>(IDC_FIELD, {60, 17, 60, 12});
            add<ui::Static>(IDC_PROMPT, {14, 32, 172, 20},
                            "Please give the count to read.\nValid values are 4-15.\nTo estimate the count, "
                            "read the directory and divide the total by the bank size, then round up.");
            add<ui::Edit>(IDC_COUNT, {14, 66, 40, 12});
            add<ui::Button>(ui::IDOK, {84, 90, 50, 14}, "OK", ui::DefaultButton);
        }
    };
    Prompt prompt;
    ASSERT_TRUE(prompt.Create(nullptr, true));
    auto geometry = [&](int id) { return prompt.GetDlgItem(id)->widget()->geometry(); };
    auto *text = static_cast<QLabel *>(prompt.GetDlgItem(IDC_PROMPT)->widget());
    QRect room = text->contentsRect();
    // The wrapped height of the whole text must fit the label's contents height, so no line is cut
    // off.
    EXPECT_LE(text->fontMetrics()
                  .boundingRect(0, 0, room.width(), 100000, int(Qt::TextWordWrap), text->text())
                  .height(),
              room.height());
    EXPECT_GT(geometry(IDC_COUNT).top(), geometry(IDC_PROMPT).bottom()) << "the field lies below the text";
    EXPECT_TRUE(geometry(IDC_GROUP).contains(geometry(IDC_COUNT)));
    EXPECT_FALSE(geometry(ui::IDOK).intersects(geometry(IDC_GROUP)));
    EXPECT_TRUE(prompt.widget()->rect().contains(geometry(ui::IDOK)));
    // The label and the field keep the exact rectangles their dialog units map to.
    EXPECT_EQ(geometry(IDC_LABEL), ui::toQRect(prompt.MapDialogRect({14, 18, 40, 10})));
    EXPECT_EQ(geometry(IDC_FIELD), ui::toQRect(prompt.MapDialogRect({60, 17, 60, 12})));
}

TEST(Dialog, ModalRunsUntilEndDialogAndReturnsItsResult) {
    ui::test::Script script;
    SampleDialog dialog;
    // The script types a name and presses OK, which runs SampleDialog's OnOK.
    script.onModal([](ui::Dialog &d) {
        ui::test::setText(d, IDC_NAME, "typed");
        ui::test::click(d, ui::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(dialog.name, "typed");
    // DoModal destroys the window once the loop ends.
    EXPECT_FALSE(dialog.IsWindow());
}

// A modal dialog whose owner's window goes while it runs goes with it and
// ends as a destroyed window ends: its loop ends, OnDestroy runs once, and
// the object shows again with its own controls alone.
TEST(Dialog, AModalDialogWhoseOwnerGoesEndsWithIt) {
    struct Owned : ui::Dialog {
        explicit Owned(ui::Window *owner) : ui::Dialog(101, "Owned", {100, 40}, owner) {
            add<ui::Edit>(IDC_NAME, {10, 10, 80, 12});
            add<ui::Button>(ui::IDOK, {40, 24, 50, 14}, "OK", ui::DefaultButton);
        }
        void OnDestroy() override { ++destroyed; }
        int destroyed = 0;
    };
    SampleDialog owner;
    ASSERT_TRUE(owner.Create(nullptr, true));
    Owned dialog(&owner);
    {
        ui::test::Script script;
        // Destroying the owner from inside the loop ends the dialog with it, and DoModal returns
        // -1.
        script.onModal([&](ui::Dialog &) {
            owner.DestroyWindow();
            // The owner's window goes once the loop runs again, taking the dialog's.
            EXPECT_TRUE(ui::test::pumpUntil([&] { return !dialog.IsWindow(); }));
        });
        EXPECT_EQ(dialog.DoModal(), -1);
    }
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_FALSE(owner.IsWindow());
    // OnDestroy ran once, even though the dialog's window went with its owner's.
    EXPECT_EQ(dialog.destroyed, 1);

    ui::test::Script again;
    std::size_t children = 0;
    again.onModal([&](ui::Dialog &d) {
        // The second run counts the dialog's own controls, the edit and OK, and Enter presses the
        // default OK.
        children = d.children().size();
        ui::test::pressKey(d, ui::VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(children, 2u);
    // The second run's own OnDestroy makes the count 2.
    EXPECT_EQ(dialog.destroyed, 2);
}

// Escape and the title bar's close button are Cancel: a dialog that binds
// IDCANCEL gets its own handler from both.
TEST(Dialog, EscapeAndTheCloseButtonGoThroughTheCancelBinding) {
    struct Bound : SampleDialog {
        Bound() {
            // The bound IDCANCEL handler ends the dialog with 7, so a result of 7 shows the
            // binding ran.
            onCommand(ui::IDCANCEL, [this] { EndDialog(7); });
        }
    };
    // The unary plus turns each lambda, which captures nothing, into a function pointer, so both
    // share one type in the list.
    for (auto leave : {+[](ui::Dialog &d) { ui::test::pressKey(d, ui::VK_ESCAPE); },
                       +[](ui::Dialog &d) { ui::test::closeWindow(d); }}) {
        ui::test::Script script;
        Bound dialog;
        script.onModal(leave);
        EXPECT_EQ(dialog.DoModal(), 7);
    }
}

TEST(Dialog, EnterAndEscapeFollowTheDialogManagerRules) {
    struct Case {
        const char *what;
        std::function<void(ui::Dialog &)> act;
        int result;
        int applies;
    };
    const Case cases[] = {
        {"Enter in an edit presses the default button",
         [](ui::Dialog &d) {
             d.GetDlgItem(IDC_NAME)->SetFocus();
             ui::test::pressKey(d, ui::VK_RETURN);
         },
         ui::IDOK, 0},
        {"Escape cancels", [](ui::Dialog &d) { ui::test::pressKey(d, ui::VK_ESCAPE); }, ui::IDCANCEL, 0},
        {"Enter on a focused push button presses that button",
         [](ui::Dialog &d) {
             d.GetDlgItem(IDC_APPLY)->SetFocus();
             ui::test::pressKey(d, ui::VK_RETURN);
             ui::test::pressKey(d, ui::VK_ESCAPE);
         },
         ui::IDCANCEL, 1},
        {"a hidden default button still takes Enter",
         [](ui::Dialog &d) {
             d.GetDlgItem(ui::IDOK)->ShowWindow(ui::SW_HIDE);
             d.GetDlgItem(IDC_NAME)->SetFocus();
             ui::test::pressKey(d, ui::VK_RETURN);
         },
         ui::IDOK, 0},
        {"a disabled default button does not",
         [](ui::Dialog &d) {
             d.GetDlgItem(ui::IDOK)->EnableWindow(false);
             d.GetDlgItem(IDC_NAME)->SetFocus();
             ui::test::pressKey(d, ui::VK_RETURN);
             ui::test::pressKey(d, ui::VK_ESCAPE);
         },
         ui::IDCANCEL, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui::test::Script script;
        SampleDialog dialog;
        script.onModal(c.act);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.applies, c.applies);
    }
}

TEST(Dialog, EditChangesNotifyAlsoForTheProgramButComboSelectionOnlyForTheUser) {
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, true));
    int afterInit = dialog.nameChanges;
    EXPECT_GE(afterInit, 1); // the program's SetDlgItemText in OnInitDialog
    dialog.SetDlgItemText(IDC_NAME, "again");
    // Every later program change also counts one notice.
    EXPECT_EQ(dialog.nameChanges, afterInit + 1);
    ui::test::type(dialog, IDC_NAME, "x");
    // Typing one character counts one more notice.
    EXPECT_EQ(dialog.nameChanges, afterInit + 2);

    auto *list = dialog.item<ui::ComboBox>(IDC_LIST);
    EXPECT_EQ(list->GetCurSel(), -1) << "no selection after filling";
    list->SetCurSel(1);
    // SetCurSel by the program leaves listChanges at 0.
    EXPECT_EQ(dialog.listChanges, 0);
    ui::test::choose(dialog, IDC_LIST, 0);
    EXPECT_EQ(dialog.listChanges, 1);
    EXPECT_EQ(list->GetCurSel(), 0);
    dialog.DestroyWindow();
}

TEST(Dialog, RadioGroupsClearTheirOwnButtonsAndAllowNoneChecked) {
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, true));
    // 0 means no button in the range is checked.
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), 0);
    ui::test::click(dialog, IDC_MODE_B);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), IDC_MODE_B);
    ui::test::click(dialog, IDC_MODE_C);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), IDC_MODE_C);
    // Checking C cleared B, which is in the same group.
    EXPECT_FALSE(dialog.IsDlgButtonChecked(IDC_MODE_B));
    // Passing 0 as the button to check clears the whole group.
    dialog.CheckRadioButton(IDC_MODE_A, IDC_MODE_C, 0);
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), 0);
    dialog.DestroyWindow();
}

TEST(Dialog, GetDlgItemIntConvertsAsWindowsDoes) {
    struct Case {
        const char *text;
        bool isSigned;
        long value;
        bool translated;
    };
    // Leading spaces are skipped and parsing stops at the first character that is no digit. A
    // minus sign is refused when unsigned. An empty string or letters give 0, not translated.
    // 2147483648 overflows the signed range while -2147483648 fits, and 4294967295 fits the
    // unsigned range.
    const Case cases[] = {
        {"42", true, 42, true},         {"  -17x", true, -17, true},
        {"-17", false, 0, false},       {"", true, 0, false},
        {"abc", true, 0, false},        {"4294967295", false, 4294967295L, true},
        {"2147483648", true, 0, false}, {"-2147483648", true, -2147483648L, true},
    };
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        dialog.SetDlgItemText(IDC_NAME, c.text);
        // translated starts as the opposite of the expected value, so the check proves it was
        // written.
        bool translated = !c.translated;
        EXPECT_EQ(dialog.GetDlgItemInt(IDC_NAME, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    dialog.SetDlgItemText(IDC_NAME, "abcdef");
    // The limit of 4 yields three characters, so the limit counts one place beyond the text.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME, 4), "abc");
    dialog.DestroyWindow();
}

} // namespace

namespace {

TEST(Dialog, SystemMenuEntriesReachOnSysCommandWithTheirIds) {
    struct WithSystemMenu : ui::Dialog {
        WithSystemMenu() : ui::Dialog(102, "Qiv1Wire", {120, 60}) {}
        bool OnInitDialog() override {
            ui::Menu entries;
            // The ids 16 and 64 are multiples of 16, so the mask in OnSysCommand keeps them whole.
            entries.separator().item(16, "&About Qiv1Wire...").item(64, "&Password");
            appendSystemMenu(entries);
            return true;
        }
        void OnSysCommand(std::uint32_t id, ui::LParam lParam) override {
            // The low four bits are masked off before comparing. Any other id, such as the close
            // command from closeWindow, goes to the base class, which ends the dialog with
            // IDCANCEL.
            if ((id & 0xFFF0) == 16 || (id & 0xFFF0) == 64)
                commands.push_back(int(id & 0xFFF0));
            else
                ui::Dialog::OnSysCommand(id, lParam);
        }
        std::vector<int> commands;
    } dialog;
    ui::test::Script script;
    script.onModal([](ui::Dialog &d) {
        EXPECT_EQ(ui::test::findWindow("Qiv1Wire"), &d);
        EXPECT_EQ(ui::test::findWindow<ui::Dialog>(), &d);
        ui::test::systemCommand(d, 64);
        ui::test::systemCommand(d, 16);
        ui::test::closeWindow(d); // the title bar's close button: SC_CLOSE, then OnCancel
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(dialog.commands, (std::vector<int>{64, 16}));
    // The three entries are the separator and the two items.
    EXPECT_EQ(dialog.systemMenu().entries().size(), 3u);
    // Once DoModal returns, no window with that title is found any more.
    EXPECT_EQ(ui::test::findWindow("Qiv1Wire"), nullptr);
}

TEST(Dialog, ModelessDialogsShowHideAndReportFocusChanges) {
    SampleDialog dialog;
    std::vector<ui::Notify> focus;
    // The handlers are registered before Create and still receive the edit's focus notices.
    dialog.onNotify(IDC_NAME, ui::Notify::KillFocus, [&] { focus.push_back(ui::Notify::KillFocus); });
    dialog.onNotify(IDC_NAME, ui::Notify::SetFocus, [&] { focus.push_back(ui::Notify::SetFocus); });
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.ShowWindow(ui::SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.GetDlgItem(IDC_NAME)->SetFocus();
    // Focus arrives through the event loop, so the test pumps until the edit has it.
    ASSERT_TRUE(ui::test::pumpUntil([&] { return dialog.GetDlgItem(IDC_NAME)->HasFocus(); }));
    dialog.GetDlgItem(IDC_APPLY)->SetFocus();
    // Moving the focus to Apply sends KillFocus to the edit.
    EXPECT_TRUE(ui::test::pumpUntil([&] { return focus.size() == 2; }));
    EXPECT_EQ(focus, (std::vector<ui::Notify>{ui::Notify::SetFocus, ui::Notify::KillFocus}));
    // EndDialog on a modeless dialog hides it; the window stays.
    dialog.EndDialog(ui::IDOK);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.IsWindow());
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.IsWindow());
    // After DestroyWindow the dialog no longer finds its controls.
    EXPECT_EQ(dialog.GetDlgItem(IDC_NAME), nullptr);
}

TEST(Dialog, ADialogShownAgainGetsFreshControls) {
    SampleDialog dialog;
    for (int round = 0; round < 2; ++round) {
        ui::test::Script script;
        script.onModal([](ui::Dialog &d) {
            // Each round sees exactly what OnInitDialog set, the text start and two entries, not
            // the four that filling twice would leave.
            EXPECT_EQ(ui::test::text(d, IDC_NAME), "start");
            EXPECT_EQ(d.item<ui::ComboBox>(IDC_LIST)->GetCount(), 2);
            ui::test::click(d, ui::IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    }
}

} // namespace

namespace {

TEST(Dialog, ToolTipsComeFromTheStringOfEachControlsId) {
    // Registers the string under IDC_APPLY's id, so EnableToolTips can use it as Apply's tooltip.
    ui::registerStrings({{IDC_APPLY, "Save the setup data"}});
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.EnableToolTips();
    EXPECT_EQ(dialog.GetDlgItem(IDC_APPLY)->widget()->toolTip().toStdString(), "Save the setup data");
    // A control whose id has no registered string gets no tooltip.
    EXPECT_TRUE(dialog.GetDlgItem(IDC_NAME)->widget()->toolTip().isEmpty());
    dialog.DestroyWindow();
}

} // namespace
