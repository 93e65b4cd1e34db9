// Every kind of control on a sample dialog: lists, tabs, the address,
// up-down, date, progress and slider controls, edit styles, clickable and
// owner-drawn statics.
#include "testing/temp_folder.h"
#include "testing/ui/test_driver.h"
#include "ui/canvas.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/list_controls.h"
#include "ui/value_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The ids count up by one from 1001, so IDC_SECRET is 1010, the number that the disabled-control
// failure near the end of the edit test expects.
enum {
    IDC_LIST = 1001,
    IDC_TABS,
    IDC_IP,
    IDC_SPIN,
    IDC_DATE,
    IDC_PROGRESS,
    IDC_SLIDER,
    IDC_LISTBOX,
    IDC_DIGITS,
    IDC_SECRET,
    IDC_READONLY,
    IDC_LINK,
    IDC_LED,
    IDC_PUSHLIKE,
    IDC_COMBO,
    IDC_HIDDEN,
};

// A 2 x 1 cell strip: a red cell with a magenta (transparent) corner, and a green one.
ui::Image ledStrip() {
    // The strip is 16 rows of 32 pixels: columns 0 to 15 are red (cell 0), columns 16 to 31 are
    // green (cell 1), and only the top-left pixel of cell 0 is magenta.
    std::vector<std::string> rows(16, std::string(32, 'r'));
    for (auto &row : rows)
        std::fill(row.begin() + 16, row.end(), 'g');
    rows[0][0] = 'm';
    // The colours are given as opaque ARGB values, one for each art letter.
    return ui::Image::fromArt(rows, {{'r', 0xFFFF0000}, {'g', 0xFF00FF00}, {'m', 0xFFFF00FF}});
}

// An owner-drawn static: it fills itself blue, then draws the 16 x 16 cell that cell selects,
// treating magenta as the colour key so that magenta pixels leave the blue showing.
struct Led : ui::Static {
    int cell = 0;
    bool OnPaint(ui::Canvas &canvas) override {
        // Built once, on the first paint of any Led, and shared after that.
        static const ui::Image strip = ledStrip();
        canvas.fillRect(canvas.clientRect(), ui::rgb(0, 0, 255));
        // The source rectangle starts at cell * 16, so cell 1 takes columns 16 to 31. It is always
        // drawn at the control's top-left corner, which leaves pixels right of 16 blue.
        canvas.drawImage(strip, ui::Rect::fromSize(cell * 16, 0, 16, 16), {0, 0}, ui::rgb(255, 0, 255));
        return true;
    }
};

struct Sample : ui::Dialog {
    // Each handler below records what its notification carried, such as the item index, the delta
    // or a count, so that a test can compare the whole sequence with what it expects.
    Sample() : ui::Dialog(102, "Controls", {320, 200}) {
        add<ui::ListCtrl>(IDC_LIST, {5, 5, 150, 60}, "",
                          ui::GridLines | ui::FullRowSelect | ui::SingleSelect);
        add<ui::TabCtrl>(IDC_TABS, {160, 5, 150, 14});
        add<ui::IpAddress>(IDC_IP, {160, 25, 62, 12}); // as narrow as the programs lay it out
        add<ui::Edit>(IDC_DIGITS, {160, 42, 40, 12}, "", ui::Number);
        add<ui::SpinButton>(IDC_SPIN, {200, 42, 10, 12});
        add<ui::DatePicker>(IDC_DATE, {220, 42, 70, 12});
        add<ui::ProgressBar>(IDC_PROGRESS, {5, 70, 150, 8});
        add<ui::Slider>(IDC_SLIDER, {5, 82, 150, 14});
        add<ui::ListBox>(IDC_LISTBOX, {160, 60, 80, 40}, "", ui::Sort);
        add<ui::Edit>(IDC_SECRET, {5, 100, 60, 12}, "", ui::Password);
        add<ui::Edit>(IDC_READONLY, {70, 100, 60, 12}, "fixed", ui::ReadOnly);
        add<ui::Static>(IDC_LINK, {5, 118, 60, 10}, "Click me", ui::NotifyClicks);
        add<Led>(IDC_LED, {70, 118, 16, 12});
        add<ui::CheckBox>(IDC_PUSHLIKE, {100, 118, 40, 14}, "Hold", ui::PushLike);
        add<ui::ComboBox>(IDC_COMBO, {160, 105, 80, 60}, "", ui::Sort);
        add<ui::Edit>(IDC_HIDDEN, {250, 105, 40, 12}, "", ui::Hidden);
        add<ui::Button>(ui::IDOK, {260, 180, 50, 14}, "OK", ui::DefaultButton);
        // The list control's click, double-click and right-click notices each go to their own
        // vector, so a test can tell which kind of notice reached the dialog.
        onNotifyInfo(IDC_LIST, ui::Notify::Clicked,
                     [this](const ui::Notification &n) { listClicks.push_back(n.item); });
        onNotifyInfo(IDC_LIST, ui::Notify::DoubleClicked,
                     [this](const ui::Notification &n) { listDoubleClicks.push_back(n.item); });
        onNotifyInfo(IDC_LIST, ui::Notify::RightClicked,
                     [this](const ui::Notification &n) { listRightClicks.push_back(n.item); });
        onNotifyInfo(IDC_TABS, ui::Notify::SelChange,
                     [this](const ui::Notification &n) { tabChanges.push_back(n.item); });
        onNotifyInfo(IDC_SPIN, ui::Notify::DeltaPos,
                     [this](const ui::Notification &n) { deltas.push_back(n.delta); });
        onNotify(IDC_DATE, ui::Notify::DateChange, [this] { ++dateChanges; });
        onNotify(IDC_LINK, ui::Notify::Clicked, [this] { ++linkClicks; });
        onNotifyInfo(IDC_LISTBOX, ui::Notify::SelChange,
                     [this](const ui::Notification &n) { boxChanges.push_back(n.item); });
        onNotifyInfo(IDC_LISTBOX, ui::Notify::DoubleClicked,
                     [this](const ui::Notification &n) { boxOpens.push_back(n.item); });
        // The position is read while the notice is handled, so it shows whether the notice came
        // after the move. The value is -1 when the id no longer leads to a Slider, because
        // dynamic_cast then yields null.
        onNotifyInfo(IDC_SLIDER, ui::Notify::Scroll, [this](const ui::Notification &n) {
            auto *slider = dynamic_cast<ui::Slider *>(GetDlgItem(n.id));
            scrolledTo.push_back(slider ? slider->GetPos() : -1);
        });
    }
    // Fills the controls once the dialog exists: rows M0, M1 and M2 with sizes 0, 100 and 200, and
    // three tabs. The list box and combo box get their strings out of order, so the tests can see
    // the sorting.
    bool OnInitDialog() override {
        auto *list = item<ui::ListCtrl>(IDC_LIST);
        list->InsertColumn(0, "Macro", ui::LVCFMT_LEFT, 90);
        list->InsertColumn(1, "Size", ui::LVCFMT_RIGHT, 60);
        for (int i = 0; i < 3; ++i) {
            list->InsertItem(i, "M" + std::to_string(i));
            list->SetItemText(i, 1, std::to_string(100 * i));
        }
        auto *tabs = item<ui::TabCtrl>(IDC_TABS);
        for (const char *t : {"Stage", "FilterWheel", "Focus"})
            tabs->InsertItem(tabs->GetItemCount(), t);
        for (const char *t : {"zeta", "Alpha", "mid"})
            item<ui::ListBox>(IDC_LISTBOX)->AddString(t);
        for (const char *t : {"b", "a"})
            item<ui::ComboBox>(IDC_COMBO)->AddString(t);
        return true;
    }
    // Every vector starts empty for each test, because gtest builds a new fixture, and with it a
    // new Sample, for each test.
    std::vector<int> listClicks, listDoubleClicks, listRightClicks, tabChanges, deltas, boxChanges, boxOpens;
    std::vector<int> scrolledTo; // the slider's position when its scroll notice came
    int dateChanges = 0;
    int linkClicks = 0;
};

class ControlsTest : public ::testing::Test {
protected:
    // The dialog is created afresh for every test, and its window is destroyed afterwards, so no
    // test sees another's state.
    void SetUp() override { ASSERT_TRUE(dialog.Create(nullptr, true)); }
    void TearDown() override { dialog.DestroyWindow(); }
    Sample dialog;
};

TEST_F(ControlsTest, ListControlKeepsTheSelectionMarkApartFromTheHighlight) {
    auto *list = dialog.item<ui::ListCtrl>(IDC_LIST);
    EXPECT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumnHeading(1), "Size");
    EXPECT_EQ(list->GetItemText(2, 1), "200");
    // GridLines and FullRowSelect appear as extended styles, while SingleSelect is not among them.
    EXPECT_EQ(list->GetExtendedStyle(), ui::LVS_EX_GRIDLINES | ui::LVS_EX_FULLROWSELECT);
    // Before any user action both the mark and the highlight are -1.
    EXPECT_EQ(list->GetSelectionMark(), -1);
    EXPECT_EQ(list->GetNextItem(-1, ui::LVNI_SELECTED), -1);

    // choose acts as the user: it notifies, and it sets both the mark and the highlight.
    ui::test::choose(dialog, IDC_LIST, 1);
    EXPECT_EQ(dialog.listClicks, std::vector<int>{1});
    EXPECT_EQ(list->GetSelectionMark(), 1);
    EXPECT_EQ(list->GetNextItem(-1, ui::LVNI_SELECTED), 1);

    // The program moves the highlight; the mark stays where the user put it.
    list->SetItemState(1, 0, ui::LVIS_SELECTED);
    list->SetItemState(2, ui::LVIS_SELECTED, ui::LVIS_SELECTED);
    // Moving the highlight by program leaves the mark on row 1.
    EXPECT_EQ(list->GetSelectionMark(), 1);
    EXPECT_EQ(list->GetNextItem(-1, ui::LVNI_SELECTED), 2);

    ui::test::doubleClick(dialog, IDC_LIST, 0);
    ui::test::rightClick(dialog, IDC_LIST, 2);
    EXPECT_EQ(dialog.listDoubleClicks, std::vector<int>{0});
    EXPECT_EQ(dialog.listRightClicks, std::vector<int>{2});

    list->DeleteItem(0);
    // Deleting row 0 moves the later rows up, so the old row 1 (M1) is now row 0.
    EXPECT_EQ(list->GetItemText(0, 0), "M1");
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Emptying the list also resets the mark to -1.
    EXPECT_EQ(list->GetSelectionMark(), -1);
}

// A column shows its heading and its widest value whole in the list's font,
// whatever width the program gave it; it widens, and never narrows again.
TEST_F(ControlsTest, ListColumnsFitTheirHeadingAndWidestValue) {
    auto *list = dialog.item<ui::ListCtrl>(IDC_LIST);
    auto *table = static_cast<QTableWidget *>(list->widget());
    // A width of 10 is narrower than both the heading and the values, so passing needs the column
    // to widen; given is the index InsertColumn returns.
    int given = list->InsertColumn(2, "OutSize and more", ui::LVCFMT_CENTER, 10);
    list->SetItemText(0, 2, "VERYLONGNAME123");
    list->SetItemText(1, 2, "20000");
    QStyle *style = table->style();
    // A cell needs its focus-frame margin plus one pixel on each side, and a heading needs the
    // header margin on each side.
    int textMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table->horizontalHeader());
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        SCOPED_TRACE(column);
        QString heading = QString::fromStdString(list->GetColumnHeading(column));
        EXPECT_LE(table->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + headerMargin,
                  list->GetColumnWidth(column));
        for (int row = 0; row < list->GetItemCount(); ++row) {
            QString value = QString::fromStdString(list->GetItemText(row, column));
            EXPECT_LE(table->fontMetrics().horizontalAdvance(value) + textMargin,
                      list->GetColumnWidth(column))
                << value.toStdString();
        }
    }
    int wide = list->GetColumnWidth(given);
    // Row 0 held the longest value, VERYLONGNAME123; removing it must leave the width as it was.
    list->DeleteItem(0);
    EXPECT_EQ(list->GetColumnWidth(given), wide);
}

TEST_F(ControlsTest, TabAndListBoxSelectionNotifiesOnlyForTheUser) {
    auto *tabs = dialog.item<ui::TabCtrl>(IDC_TABS);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    // SetCurSel returns the previous selection, 0, and sends no notice, as the next check shows.
    EXPECT_EQ(tabs->SetCurSel(2), 0);
    EXPECT_TRUE(dialog.tabChanges.empty());
    ui::test::choose(dialog, IDC_TABS, 1);
    EXPECT_EQ(dialog.tabChanges, std::vector<int>{1});
    EXPECT_EQ(tabs->GetItemText(1), "FilterWheel");

    auto *box = dialog.item<ui::ListBox>(IDC_LISTBOX);
    // The sorted order is Alpha, mid, zeta.
    EXPECT_EQ(box->GetText(0), "Alpha") << "sorted without regard to case";
    EXPECT_EQ(box->GetText(2), "zeta");
    // LB_ERR here means nothing is selected yet.
    EXPECT_EQ(box->GetCurSel(), ui::LB_ERR);
    box->SetCurSel(2);
    EXPECT_TRUE(dialog.boxChanges.empty());
    ui::test::choose(dialog, IDC_LISTBOX, 1);
    EXPECT_EQ(dialog.boxChanges, std::vector<int>{1});
    ui::test::doubleClick(dialog, IDC_LISTBOX, 0);
    EXPECT_EQ(dialog.boxOpens, std::vector<int>{0});

    auto *combo = dialog.item<ui::ComboBox>(IDC_COMBO);
    EXPECT_EQ(combo->GetLBText(0), "a");
    EXPECT_EQ(combo->GetCurSel(), ui::CB_ERR);
    combo->SetItemData(1, 0xBEEF);
    EXPECT_EQ(combo->GetItemData(1), 0xBEEFu);
    // The combo box is sorted as a then b, so B matches b at index 1, ignoring case.
    EXPECT_EQ(combo->FindStringExact(-1, "B"), 1);
}

TEST_F(ControlsTest, IpAddressHoldsTheFirstFieldInTheMostSignificantByte) {
    auto *ip = dialog.item<ui::IpAddress>(IDC_IP);
    // Seeded with 1 so the check can see that a blank control writes 0.
    std::uint32_t address = 1;
    EXPECT_TRUE(ip->IsBlank());
    // GetAddress returns how many fields hold a number: 0 when blank, 4 when full, and 1 after
    // only the first field was typed into.
    EXPECT_EQ(ip->GetAddress(address), 0);
    EXPECT_EQ(address, 0u);
    ip->SetAddress(0xC0A80164);
    EXPECT_EQ(ip->GetAddress(address), 4);
    // The value comes back unchanged: its bytes C0, A8, 01 and 64 fill the fields from first to
    // last.
    EXPECT_EQ(address, 0xC0A80164u);
    // Three digits show whole in every field (a line edit draws its text
    // 2 pixels in from either side).
    ip->SetAddress(0xFFFFFFFF);
    // The control is built from exactly four line edits, one per field.
    QList<QLineEdit *> fields = ip->widget()->findChildren<QLineEdit *>();
    ASSERT_EQ(fields.size(), 4);
    for (QLineEdit *field : fields)
        EXPECT_GE(field->contentsRect().width() - 4, field->fontMetrics().horizontalAdvance(field->text()))
            << field->objectName().toStdString();
    ip->ClearAddress();
    ui::test::type(dialog, IDC_IP, "10");
    EXPECT_EQ(ip->GetAddress(address), 1);
    // Typing 10 fills only the first field, so the value is 10 in the top byte and zero below it.
    EXPECT_EQ(address, 10u << 24);
}

TEST_F(ControlsTest, IpAddressTakesADottedAddressTypedOrPasted) {
    auto *ip = dialog.item<ui::IpAddress>(IDC_IP);
    dialog.ShowWindow(ui::SW_SHOW);
    struct Case {
        std::uint32_t before;
        const char *typed;
        std::uint32_t after;
    };
    // The dot moves on to the next field, whose old number the next digit
    // replaces; a dot in an empty field or in the last one changes nothing.
    for (const Case &c : {Case{0xC0A801C8, "127.0.0.1", 0x7F000001}, Case{0xC0A801C8, "10.1", 0x0A0101C8},
                          Case{0, ".5.6.7.8.", 0x05060708}, Case{0xFFFFFFFF, "1.2.3.4", 0x01020304}}) {
        ip->SetAddress(c.before);
        ui::test::setText(dialog, IDC_IP, c.typed);
        std::uint32_t address = 0;
        ip->GetAddress(address);
        EXPECT_EQ(address, c.after) << c.typed;
    }
    // A dotted address pasted into the first field fills all four.
    ip->ClearAddress();
    // Ctrl+V with the focus in the first field pastes the clipboard text.
    QApplication::clipboard()->setText(QStringLiteral("172.16.254.3"));
    ip->SetFocus();
    ui::test::pressKey(dialog, 'V', ui::ModCtrl);
    std::uint32_t address = 0;
    EXPECT_EQ(ip->GetAddress(address), 4);
    // The four numbers of the pasted text land in the four fields, first number in the top byte.
    EXPECT_EQ(address, 0xAC10FE03u);
    // Text that is no address is refused whole.
    QApplication::clipboard()->setText(QStringLiteral("1.2.300.4"));
    ip->ClearAddress();
    ip->SetFocus();
    ui::test::pressKey(dialog, 'V', ui::ModCtrl);
    EXPECT_TRUE(ip->IsBlank());
}

// A dot typed where the user clicked into a field ends that field: the
// focus moves on to the next one, whose number is selected so that a digit
// typed next replaces it, and no number is split or lost. In the last field
// the dot does nothing.
TEST_F(ControlsTest, IpAddressDotTypedWithinAFieldMovesOnAndKeepsEveryNumber) {
    auto *ip = dialog.item<ui::IpAddress>(IDC_IP);
    dialog.ShowWindow(ui::SW_SHOW);
    QList<QLineEdit *> fields = ip->widget()->findChildren<QLineEdit *>();
    ASSERT_EQ(fields.size(), 4);
    struct Case {
        int field;
        int position;
        const char *typed;
        std::uint32_t after;
        int focus;
        const char *selected;
        int caret;
    };
    // Each starts from 192.168.0.200.
    for (const Case &c : {Case{0, 1, ".", 0xC0A800C8, 1, "168", 3}, Case{0, 0, ".", 0xC0A800C8, 1, "168", 3},
                          Case{0, 1, ".9", 0xC00900C8, 1, "", 1}, Case{1, 2, ".5", 0xC0A805C8, 2, "", 1},
                          Case{2, 0, ".", 0xC0A800C8, 3, "200", 3}, Case{3, 1, ".", 0xC0A800C8, 3, "", 1}}) {
        SCOPED_TRACE(std::string("field ") + std::to_string(c.field) + " before character " +
                     std::to_string(c.position) + ", typed \"" + c.typed + "\"");
        ip->SetAddress(0xC0A800C8);
        ui::test::clickInText(dialog, IDC_IP, c.position, c.field);
        // This is ASSERT rather than EXPECT because each later check depends on where the caret
        // is.
        ASSERT_EQ(fields[c.field]->cursorPosition(), c.position) << "the click put the caret there";
        ui::test::type(dialog, IDC_IP, c.typed);
        std::uint32_t address = 0;
        // Every case keeps all four fields filled.
        EXPECT_EQ(ip->GetAddress(address), 4);
        EXPECT_EQ(address, c.after) << std::hex << address;
        QLineEdit *focused = fields[c.focus];
        EXPECT_EQ(dialog.widget()->focusWidget(), focused);
        EXPECT_EQ(focused->selectedText().toStdString(), c.selected);
        EXPECT_EQ(focused->cursorPosition(), c.caret);
    }
}

TEST_F(ControlsTest, UpDownReportsMinusOneForTheUpArrowOnTheDefaultRange) {
    auto *spin = dialog.item<ui::SpinButton>(IDC_SPIN);
    spin->press(true);
    spin->press(false);
    spin->SetRange(0, 10);
    spin->press(true);
    // On the default range the up arrow reports -1 and the down arrow 1; after SetRange(0, 10) up
    // reports 1.
    EXPECT_EQ(dialog.deltas, (std::vector<int>{-1, 1, 1}));
    spin->SetPos(50);
    // SetPos clamps to the range, so 50 becomes 10.
    EXPECT_EQ(spin->GetPos(), 10);
}

TEST_F(ControlsTest, DatePickerHoldsAnyDateButTheUserPicksWithinItsRange) {
    auto *date = dialog.item<ui::DatePicker>(IDC_DATE);
    date->SetRange({1970, 1, 1}, {2037, 1, 1});
    // A date set by the program outside the range is kept as it is, and no notice is sent.
    date->SetTime({2099, 12, 31});
    EXPECT_EQ(date->GetTime(), (ui::Date{2099, 12, 31}));
    EXPECT_EQ(dialog.dateChanges, 0);
    // pick acts as the user: a date before the range becomes the range's first day, and one
    // DateChange notice is sent.
    date->pick({1960, 5, 5});
    EXPECT_EQ(date->GetTime(), (ui::Date{1970, 1, 1}));
    EXPECT_EQ(dialog.dateChanges, 1);
}

TEST_F(ControlsTest, ProgressAndSliderKeepTheirPositionsInRange) {
    auto *bar = dialog.item<ui::ProgressBar>(IDC_PROGRESS);
    // SetPos returns the previous position; 140 is held at 100.
    EXPECT_EQ(bar->SetPos(40), 0);
    EXPECT_EQ(bar->SetPos(140), 40);
    EXPECT_EQ(bar->GetPos(), 100);
    bar->SetPos(95);
    // From 95, StepIt must end at 5 rather than stop at 100.
    bar->StepIt();
    EXPECT_EQ(bar->GetPos(), 5) << "stepping past the end wraps";
    auto *slider = dialog.item<ui::Slider>(IDC_SLIDER);
    slider->SetRange(0, 20);
    // 25 is beyond the new range, so the slider keeps 20.
    slider->SetPos(25);
    EXPECT_EQ(slider->GetPos(), 20);
}

// A slider tells its parent of a scroll once it has moved; one that the
// program ends between the key and the notice tells nothing (its widget,
// which holds the notice, goes later).
TEST_F(ControlsTest, ASliderNoticeComesAfterTheMoveAndOnlyWhileTheSliderIs) {
    // The dialog's slider made again, by the test, which can then end it.
    dialog.item<ui::Slider>(IDC_SLIDER)->DestroyWindow();
    // The test owns this slider through unique_ptr, so it can end the slider between a key press
    // and its notice.
    auto slider = std::make_unique<ui::Slider>();
    ASSERT_TRUE(slider->Create(&dialog, IDC_SLIDER, ui::Rect::fromSize(0, 0, 150, 20)));
    slider->SetRange(0, 20);
    QWidget *widget = slider->widget();
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Right);
    // The notice comes later through the event loop, so the test pumps until it arrives; the
    // recorded 1 shows the move happened first.
    EXPECT_TRUE(ui::test::pumpUntil([&] { return !dialog.scrolledTo.empty(); }));
    EXPECT_EQ(dialog.scrolledTo, std::vector<int>{1});

    QTest::keyClick(widget, Qt::Key_Right);
    // The slider ends before the second key's notice is handled, so the pump that follows must add
    // nothing.
    slider.reset();
    ui::test::pump();
    EXPECT_EQ(dialog.scrolledTo, std::vector<int>{1});
}

TEST_F(ControlsTest, EditStylesLimitWhatTheUserTypesButNotWhatTheProgramSets) {
    // The Number style drops each typed character that is not a digit: 1a2-3 leaves 123.
    ui::test::type(dialog, IDC_DIGITS, "1a2-3");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_DIGITS), "123");
    dialog.item<ui::Edit>(IDC_DIGITS)->LimitText(4);
    ui::test::type(dialog, IDC_DIGITS, "456");
    // With the limit of 4, only the 4 of 456 is taken in.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_DIGITS), "1234");
    dialog.SetDlgItemText(IDC_DIGITS, "x123456");
    // Text set by the program skips both the digit rule and the limit.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_DIGITS), "x123456");
    ui::test::type(dialog, IDC_SECRET, "1234");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_SECRET), "1234");
    EXPECT_TRUE(dialog.item<ui::Edit>(IDC_READONLY)->IsReadOnly());
    ui::test::type(dialog, IDC_READONLY, "x");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_READONLY), "fixed");
    // A multi-line edit keeps the system's CR LF between its lines.
    ui::Edit notes;
    ASSERT_TRUE(notes.Create(&dialog, 2001, ui::Rect::fromSize(0, 0, 100, 40), ui::MultiLine));
    // The lone LF before three is stored as CR LF too.
    notes.SetWindowText("one\r\ntwo\nthree");
    EXPECT_EQ(notes.GetWindowText(), "one\r\ntwo\r\nthree");
    dialog.GetDlgItem(IDC_SECRET)->EnableWindow(false);
    // Typing into a disabled control is reported as a non-fatal test failure that names its id.
    EXPECT_NONFATAL_FAILURE(ui::test::type(dialog, IDC_SECRET, "5"), "control 1010 is disabled");
}

TEST_F(ControlsTest, AReadOnlyEditIsDrawnOnTheWindowsColour) {
    dialog.ShowWindow(ui::SW_SHOW);
    // The right end of each field holds no text: what is drawn there is its background.
    auto background = [&](int id) {
        QWidget *field = dialog.GetDlgItem(id)->widget();
        QImage image = field->grab().toImage();
        // The pixel is sampled 4 pixels in from the right edge, at half the height.
        return image.pixelColor(image.width() - 4, image.height() / 2);
    };
    // The expected colours come from the palette the application gives that widget.
    const QPalette standard = QApplication::palette(dialog.GetDlgItem(IDC_READONLY)->widget());
    EXPECT_EQ(background(IDC_READONLY), standard.color(QPalette::Window));
    EXPECT_EQ(background(IDC_SECRET), standard.color(QPalette::Base));
    // Once it is no longer read-only, the field is drawn on the Base colour like the other edits.
    dialog.item<ui::Edit>(IDC_READONLY)->SetReadOnly(false);
    EXPECT_EQ(background(IDC_READONLY), standard.color(QPalette::Base));
}

TEST_F(ControlsTest, AHiddenControlStaysHiddenUntilShown) {
    EXPECT_FALSE(ui::test::visible(dialog, IDC_HIDDEN));
    dialog.ShowWindow(ui::SW_SHOW);
    // The control was added with Hidden, and showing the whole dialog leaves it hidden.
    EXPECT_FALSE(ui::test::visible(dialog, IDC_HIDDEN)) << "showing the dialog leaves it hidden";
    dialog.GetDlgItem(IDC_HIDDEN)->ShowWindow(ui::SW_SHOW);
    EXPECT_TRUE(ui::test::visible(dialog, IDC_HIDDEN));
}

TEST_F(ControlsTest, ClickableStaticPushLikeCheckAndOwnerDrawnStatic) {
    // The static has NotifyClicks, so a click reaches the link handler once.
    ui::test::click(dialog, IDC_LINK);
    EXPECT_EQ(dialog.linkClicks, 1);
    // Each click toggles the push-like check box, first on, then off.
    ui::test::click(dialog, IDC_PUSHLIKE);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PUSHLIKE), ui::BST_CHECKED);
    ui::test::click(dialog, IDC_PUSHLIKE);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_PUSHLIKE), ui::BST_UNCHECKED);

    auto *led = dialog.item<Led>(IDC_LED);
    QImage lit = led->widget()->grab().toImage();
    // Pixel (0, 0) is magenta in cell 0, so it is drawn as the blue fill.
    EXPECT_EQ(lit.pixelColor(0, 0), QColor(0, 0, 255)) << "the colour key shows the background";
    EXPECT_EQ(lit.pixelColor(5, 5), QColor(255, 0, 0));
    led->cell = 1;
    // Invalidate makes the next grab paint again with cell 1.
    led->Invalidate();
    QImage green = led->widget()->grab().toImage();
    // Cell 1 has no magenta, so its corner stays green.
    EXPECT_EQ(green.pixelColor(0, 0), QColor(0, 255, 0));
    EXPECT_EQ(green.pixelColor(20, 5), QColor(0, 0, 255)) << "outside the cell";

    TempFolder folder("ui");
    // The whole dialog's picture goes to a file in a temporary folder.
    EXPECT_TRUE(ui::test::grab(dialog, folder.path("controls.png")));
}

} // namespace
