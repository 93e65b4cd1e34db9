/*
 * Exercises the panel library through its public calls on panels loaded from Sample.uir: control
 * values and attributes, list items, stale handles, load errors, tab controls built from a canvas,
 * caption eliding, numerics with unknown values, and grabbing a panel to a picture. Each test
 * loads its own panel through the PanelTest fixture, and several end by pumping the event loop and
 * checking that events() is empty, that is, that changes made by the program fire no control
 * callbacks. Controls are named by their ids in the file; each test relies on the kinds and
 * initial values that the file gives them.
 */
#include "fixture.h"

#include "testing/temp_folder.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>
#include <climits>
#include <cstring>

namespace panel::testing {
namespace {

using Controls = PanelTest;

TEST_F(Controls, ValuesOfEveryKindReadBackAsSetAndFireNothing) {
    int p = load("sample.uir", 1); // found without regard to case
    // load returns the new panel's handle, which is always positive on success.
    ASSERT_GT(p, 0);
    int i = 0;
    double d = 0;
    char s[64] = {};

    EXPECT_EQ(GetCtrlVal(p, 2, &i), 0);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(SetCtrlVal(p, 2, 42), 0);
    GetCtrlVal(p, 2, &i);
    EXPECT_EQ(i, 42);
    // Control 2's range ends at 100, so 1000 reads back as 100 and no error is reported.
    SetCtrlVal(p, 2, 1000); // coerced into the range
    GetCtrlVal(p, 2, &i);
    EXPECT_EQ(i, 100);

    SetCtrlVal(p, 3, -2.125);
    GetCtrlVal(p, 3, &d);
    EXPECT_DOUBLE_EQ(d, -2.125);

    GetCtrlVal(p, 4, s);
    EXPECT_STREQ(s, "abc");
    SetCtrlVal(p, 4, "a line longer than twelve");
    GetCtrlVal(p, 4, s);
    // Control 4 holds at most 12 characters: "a line longe" is the first 12 of the string that was
    // set.
    EXPECT_STREQ(s, "a line longe"); // cut at its maximum length

    SetCtrlVal(p, 5, "two\nlines");
    GetCtrlVal(p, 5, s);
    EXPECT_STREQ(s, "two\nlines");
    GetCtrlVal(p, 6, s);
    EXPECT_STREQ(s, "Status: idle");
    // The text message shows the value on its QLabel, not only through GetCtrlVal.
    EXPECT_EQ(static_cast<QLabel *>(panel::test::window(p)->GetDlgItem(6)->widget())->text(), "Status: idle");
    SetCtrlVal(p, 6, "Status: busy");
    GetCtrlVal(p, 6, s);
    EXPECT_STREQ(s, "Status: busy");

    // Controls 8, 9 and 10 each take 0 and 1 as their value.
    for (int id : {8, 9, 10}) {
        SetCtrlVal(p, id, 1);
        GetCtrlVal(p, id, &i);
        EXPECT_EQ(i, 1) << id;
        SetCtrlVal(p, id, 0);
        GetCtrlVal(p, id, &i);
        EXPECT_EQ(i, 0) << id;
    }

    GetCtrlVal(p, 11, &i);
    EXPECT_EQ(i, 1);
    // For ring 11, SetCtrlVal chooses by item value, so the item holding 2 sits at index 2.
    SetCtrlVal(p, 11, 2); // selects the item holding 2
    GetCtrlIndex(p, 11, &i);
    EXPECT_EQ(i, 2);

    // For list 12, setting index 2 makes the value 2, the value of that item.
    SetCtrlIndex(p, 12, 2);
    GetCtrlVal(p, 12, &i);
    EXPECT_EQ(i, 2);
    // Check list 13 gives its value as a string.
    GetCtrlVal(p, 13, s);
    EXPECT_STREQ(s, "1");

    SetCtrlAttribute(p, 7, ATTR_CMD_BUTTON_COLOR, VAL_YELLOW);
    SetCtrlAttribute(p, 10, ATTR_ON_COLOR, VAL_RED);
    SetCtrlAttribute(p, 15, ATTR_ENABLED, 1);
    // A period no run lasts: a tick of its own would be no event that
    // setting these fired.
    SetCtrlAttribute(p, 15, ATTR_INTERVAL, 3600.0);
    // Flushes anything the calls above queued, so any event they fired would show up in events().
    ui::test::pump();
    EXPECT_TRUE(events().empty());
}

TEST_F(Controls, CommandButtonsAndTimersHaveNoValue) {
    int p = load("Sample.uir", 1);
    int i = 0;
    EXPECT_EQ(SetCtrlVal(p, 7, 1), UIE_WRONG_CONTROL_KIND);
    EXPECT_EQ(GetCtrlVal(p, 7, &i), UIE_WRONG_CONTROL_KIND);
    EXPECT_EQ(SetCtrlVal(p, 15, 1), UIE_WRONG_CONTROL_KIND);
    EXPECT_EQ(GetCtrlVal(p, 2, nullptr), UIE_NULL_POINTER);
}

TEST_F(Controls, AttributesReadBackAndBadOnesChangeNothing) {
    int p = load("Sample.uir", 1);
    int i = 0;
    double d = 0;
    char s[64] = {};

    EXPECT_EQ(SetCtrlAttribute(p, 2, ATTR_DIMMED, 1), 0);
    GetCtrlAttribute(p, 2, ATTR_DIMMED, &i);
    EXPECT_EQ(i, 1);
    // The dimmed state also reaches the widget, which is then disabled.
    EXPECT_FALSE(ui::test::enabled(*panel::test::window(p), 2));
    SetCtrlAttribute(p, 2, ATTR_VISIBLE, 0);
    EXPECT_FALSE(ui::test::visible(*panel::test::window(p), 2));

    SetCtrlAttribute(p, 7, ATTR_LABEL_TEXT, "PUT");
    GetCtrlAttribute(p, 7, ATTR_LABEL_TEXT, s);
    EXPECT_STREQ(s, "PUT");
    EXPECT_EQ(ui::test::text(*panel::test::window(p), 7), "PUT");
    SetCtrlAttribute(p, 10, ATTR_LABEL_TEXT, "COM:2");
    GetCtrlAttribute(p, 10, ATTR_LABEL_TEXT, s);
    EXPECT_STREQ(s, "COM:2");
    // A label can be set even on a control that the file left without one.
    EXPECT_EQ(SetCtrlAttribute(p, 17, ATTR_LABEL_TEXT, "CLOSED"), 0); // the file gave it no label
    GetCtrlAttribute(p, 17, ATTR_LABEL_TEXT, s);
    EXPECT_STREQ(s, "CLOSED");

    SetCtrlAttribute(p, 15, ATTR_INTERVAL, 0.25);
    GetCtrlAttribute(p, 15, ATTR_INTERVAL, &d);
    EXPECT_DOUBLE_EQ(d, 0.25);
    GetCtrlAttribute(p, 15, ATTR_ENABLED, &i);
    // Changing the interval does not turn the timer on.
    EXPECT_EQ(i, 0);

    SetPanelAttribute(p, ATTR_TITLE, "QIV Filter Wheel   V3.2  Mar 16 2010");
    GetPanelAttribute(p, ATTR_TITLE, s);
    EXPECT_STREQ(s, "QIV Filter Wheel   V3.2  Mar 16 2010");

    // Refused: the value stays.
    struct Case {
        // One refused call: the control, the attribute, the value tried and the code expected.
        int control, attribute, value, code;
    } refused[] = {
        {7, ATTR_CMD_BUTTON_COLOR, 0x1000000, UIE_BAD_ATTRIBUTE_VALUE},
        {10, ATTR_ON_COLOR, -1, UIE_BAD_ATTRIBUTE_VALUE},
        {10, ATTR_CMD_BUTTON_COLOR, VAL_RED, UIE_BAD_ATTRIBUTE},
        {2, ATTR_MIN_VALUE, 1000, UIE_BAD_ATTRIBUTE_VALUE},
        {2, ATTR_INTERVAL, 1, UIE_BAD_ATTRIBUTE},
        {4, 9999, 1, UIE_BAD_ATTRIBUTE},
        {15, ATTR_DIMMED, 1, UIE_BAD_ATTRIBUTE},
        {2, ATTR_PRECISION, 2, UIE_BAD_ATTRIBUTE},
    };
    for (const Case &c : refused) {
        // Labels any failure with the attribute, since the same control appears in several cases.
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(SetCtrlAttribute(p, c.control, c.attribute, c.value), c.code);
    }
    // After the refusals, the button keeps its light gray and control 2 its minimum of 0.
    GetCtrlAttribute(p, 7, ATTR_CMD_BUTTON_COLOR, &i);
    EXPECT_EQ(i, VAL_LT_GRAY);
    GetCtrlAttribute(p, 2, ATTR_MIN_VALUE, &i);
    EXPECT_EQ(i, 0);
    // Precision 16 is out of range, and control 3 keeps its precision of 3.
    EXPECT_EQ(SetCtrlAttribute(p, 3, ATTR_PRECISION, 16), UIE_BAD_ATTRIBUTE_VALUE);
    GetCtrlAttribute(p, 3, ATTR_PRECISION, &i);
    EXPECT_EQ(i, 3);
}

TEST_F(Controls, ListItemsInsertDeleteCheckAndRefuseBadIndexes) {
    int p = load("Sample.uir", 1);
    int n = 0, i = 0;
    char s[64] = {};
    // Index -1 appends; index 0 inserts at the front, so the 3 items of list 12 become 5.
    EXPECT_EQ(InsertListItem(p, 12, -1, "fourth", 3), 0);
    EXPECT_EQ(InsertListItem(p, 12, 0, "zeroth", 9), 0);
    GetNumListItems(p, 12, &n);
    EXPECT_EQ(n, 5);
    GetLabelFromIndex(p, 12, 0, s);
    EXPECT_STREQ(s, "zeroth");
    GetLabelFromIndex(p, 12, 4, s);
    EXPECT_STREQ(s, "fourth");
    GetLabelLengthFromIndex(p, 12, 4, &i);
    // "fourth" has 6 characters.
    EXPECT_EQ(i, 6);
    GetValueFromIndex(p, 12, 0, &i);
    EXPECT_EQ(i, 9);

    // Deletes 2 items starting at index 1, leaving 3, and "third" moves up to index 1.
    EXPECT_EQ(DeleteListItem(p, 12, 1, 2), 0);
    GetNumListItems(p, 12, &n);
    EXPECT_EQ(n, 3);
    GetLabelFromIndex(p, 12, 1, s);
    EXPECT_STREQ(s, "third");

    struct Bad {
        int code;
    };
    // With 3 items, index 3 and index -1 are both out of range for selecting, inserting or
    // deleting.
    EXPECT_EQ(SetCtrlIndex(p, 12, 3), UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(SetCtrlIndex(p, 12, -1), UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(InsertListItem(p, 12, 5, "far", 0), UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(DeleteListItem(p, 12, 3, 1), UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(GetLabelFromIndex(p, 12, -2, s), UIE_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(SetCtrlVal(p, 11, 7), UIE_BAD_ATTRIBUTE_VALUE); // no ring item holds 7
    EXPECT_EQ(CheckListItem(p, 12, 0, 1), UIE_WRONG_CONTROL_KIND);
    // None of the refused calls changed the list.
    GetNumListItems(p, 12, &n);
    EXPECT_EQ(n, 3);

    GetNumCheckedItems(p, 13, &n);
    EXPECT_EQ(n, 1);
    CheckListItem(p, 13, 0, 1);
    IsListItemChecked(p, 13, 0, &i);
    EXPECT_EQ(i, 1);
    GetNumCheckedItems(p, 13, &n);
    EXPECT_EQ(n, 2);
    // Check list 13 has two items, so index 2 is out of range.
    EXPECT_EQ(CheckListItem(p, 13, 2, 1), UIE_INDEX_OUT_OF_RANGE);

    ClearListCtrl(p, 12);
    GetNumListItems(p, 12, &n);
    EXPECT_EQ(n, 0);
    GetCtrlIndex(p, 12, &i);
    EXPECT_EQ(i, -1);
    // An empty list has no current item, so its index is -1 and it has no value to give.
    EXPECT_EQ(GetCtrlVal(p, 12, &i), UIE_INDEX_OUT_OF_RANGE);
    InsertListItem(p, 12, -1, "only", 1);
    GetCtrlIndex(p, 12, &i);
    EXPECT_EQ(i, 0); // the first item of an empty list becomes current
    EXPECT_TRUE(events().empty());
}

// A count of 0 deletes nothing; a count past the end (however large) stops
// at the end; -1 deletes to the end. Rings and lists alike.
// Every string-valued read can be sized beforehand: the lengths match what
// the reads then give.
TEST_F(Controls, StringReadsCanBeSizedFirst) {
    // Changes the multi-line text and the title first, so the lengths measured are not only those
    // from the file.
    int p = load("Sample.uir", 1);
    SetCtrlVal(p, 5, "three\nlines\nhere");
    SetPanelAttribute(p, ATTR_TITLE, "A longer title");
    struct Case {
        int control, attribute;
    } cases[] = {{4, ATTR_STRING_TEXT_LENGTH},  {5, ATTR_STRING_TEXT_LENGTH}, {6, ATTR_STRING_TEXT_LENGTH},
                 {13, ATTR_STRING_TEXT_LENGTH}, {2, ATTR_LABEL_TEXT_LENGTH},  {7, ATTR_LABEL_TEXT_LENGTH},
                 {6, ATTR_LABEL_TEXT_LENGTH}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        int length = -1;
        ASSERT_EQ(GetCtrlAttribute(p, c.control, c.attribute, &length), 0);
        // The buffer is filled with '#' and holds exactly length + 1 bytes; strlen comes out equal
        // to length only when the read ends its text with a terminator at that position.
        std::string text(std::size_t(length) + 1, '#');
        if (c.attribute == ATTR_STRING_TEXT_LENGTH)
            GetCtrlVal(p, c.control, text.data());
        else
            GetCtrlAttribute(p, c.control, ATTR_LABEL_TEXT, text.data());
        EXPECT_EQ(std::strlen(text.c_str()), std::size_t(length));
    }
    int length = 0;
    EXPECT_EQ(GetCtrlAttribute(p, 2, ATTR_STRING_TEXT_LENGTH, &length), UIE_BAD_ATTRIBUTE); // a number
    EXPECT_EQ(SetCtrlAttribute(p, 4, ATTR_STRING_TEXT_LENGTH, 3), UIE_BAD_ATTRIBUTE);       // read only
    ASSERT_EQ(GetPanelAttribute(p, ATTR_TITLE_LENGTH, &length), 0);
    // "A longer title" has 14 characters.
    EXPECT_EQ(length, 14);
    ASSERT_EQ(GetValueLengthFromIndex(p, 13, 1, &length), 0);
    EXPECT_EQ(length, 1); // "2"
    // Ring 11 has no value strings, unlike check list 13.
    EXPECT_EQ(GetValueLengthFromIndex(p, 11, 0, &length), UIE_WRONG_CONTROL_KIND);
    EXPECT_EQ(GetValueLengthFromIndex(p, 13, 2, &length), UIE_INDEX_OUT_OF_RANGE);
}

TEST_F(Controls, DeletingItemsClampsTheirCount) {
    struct Case {
        // Index, count, and the number of items left out of 3: a count of 0 deletes nothing,
        // INT_MAX is clamped to the end, -1 deletes to the end, and {1, 2} leaves 1.
        int index, count, left;
    } cases[] = {{1, 0, 3}, {1, 2, 1}, {1, INT_MAX, 1}, {0, INT_MAX, 0}, {2, -1, 2}, {0, 3, 0}};
    for (int control : {11, 12}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << control << ": " << c.index << ", " << c.count);
            // A fresh panel for each case, so every case starts from the file's 3 items; the panel
            // is discarded at the end.
            int p = load("Sample.uir", 1);
            EXPECT_EQ(DeleteListItem(p, control, c.index, c.count), 0);
            int n = -1;
            GetNumListItems(p, control, &n);
            EXPECT_EQ(n, c.left);
            // Clamping applies only to the count: start index 3 stays out of range even with a
            // count of 0, and a count of -2 is refused.
            EXPECT_EQ(DeleteListItem(p, control, 3, 0), UIE_INDEX_OUT_OF_RANGE);
            EXPECT_EQ(DeleteListItem(p, control, 0, -2), UIE_INDEX_OUT_OF_RANGE);
            DiscardPanel(p);
        }
    }
}

TEST_F(Controls, StaleAndUnknownHandlesChangeNothing) {
    int p = load("Sample.uir", 1);
    int i = 0;
    ASSERT_EQ(DiscardPanel(p), 0);
    // A discarded handle is stale, so discarding it again fails like any other call on it.
    EXPECT_EQ(DiscardPanel(p), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(SetCtrlVal(p, 2, 1), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(GetCtrlVal(p, 2, &i), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(DisplayPanel(p), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(SetPanelAttribute(p, ATTR_TITLE, "x"), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(InstallPopup(p), UIE_BAD_PANEL_HANDLE);
    // 0 and negative numbers are never panel handles.
    EXPECT_EQ(DisplayPanel(0), UIE_BAD_PANEL_HANDLE);
    EXPECT_EQ(DisplayPanel(-3), UIE_BAD_PANEL_HANDLE);

    int again = load("Sample.uir", 1);
    EXPECT_NE(again, p); // handles are never reused
    EXPECT_EQ(SetCtrlVal(again, 99, 1), UIE_BAD_CONTROL);
    // A stale handle is refused as the first argument of LoadPanel too.
    EXPECT_EQ(LoadPanel(p, "Sample.uir", 2), UIE_BAD_PANEL_HANDLE);
}

TEST_F(Controls, LoadFailuresSayWhatAndWhere) {
    EXPECT_EQ(LoadPanel(0, "missing.uir", 1), UIE_FILE_NOT_FOUND);
    // The error text names the file that was missing.
    EXPECT_NE(std::string(LastPanelError()).find("missing.uir"), std::string::npos);
    // A relative path that climbs out of the folder is reported as not found.
    EXPECT_EQ(LoadPanel(0, "../data/Sample.uir", 1), UIE_FILE_NOT_FOUND);
    // The file exists, but holds no panel with this id.
    EXPECT_EQ(LoadPanel(0, "Sample.uir", 77), UIE_PANEL_NOT_FOUND);

    EXPECT_EQ(LoadPanel(0, "broken.uir", 1), UIE_BAD_FILE_FORMAT);
    // A format error reports the file, the line and the cause.
    EXPECT_NE(std::string(LastPanelError()).find("broken.uir line 3: unknown control kind \"sldr\""),
              std::string::npos)
        << LastPanelError();

    EXPECT_EQ(LoadPanel(0, "unregistered.uir", 1), UIE_CALLBACK_NOT_REGISTERED);
    EXPECT_NE(std::string(LastPanelError()).find("line 2: callback NobodyRegisteredThis is not registered"),
              std::string::npos)
        << LastPanelError();
}

TEST_F(Controls, TabControlShowsOneSheetAndDimsTabs) {
    int main = load("Sample.uir", 1);
    // The canvas becomes a tab control under the same id; a numeric cannot be converted.
    ASSERT_EQ(EasyTab_ConvertFromCanvas(main, 14), 14);
    EXPECT_EQ(EasyTab_ConvertFromCanvas(main, 2), UIE_WRONG_CONTROL_KIND);
    int run = 0, setup = 0, active = 0;
    // Panel ids and handle pointers come in pairs, ended by 0; the file name's case does not
    // matter, and the first sheet loaded becomes active.
    ASSERT_EQ(EasyTab_LoadPanels(main, 14, 1, "SAMPLE.UIR", 2, &run, 3, &setup, 0), 0);
    EXPECT_GT(run, 0);
    EXPECT_GT(setup, 0);
    EasyTab_GetAttribute(main, 14, ATTR_EASY_TAB_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, run);

    DisplayPanel(main);
    // Chooses the second tab the way a user would, which switches the active sheet.
    panel::test::chooseTab(main, 14, 1);
    EasyTab_GetAttribute(main, 14, ATTR_EASY_TAB_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, setup);
    EXPECT_TRUE(ui::test::visible(*panel::test::window(setup), 2));

    EasyTab_SetAttribute(main, 14, ATTR_EASY_TAB_ACTIVE_PANEL, run);
    EasyTab_SetTabAttribute(main, 14, setup, ATTR_EASY_TAB_DIMMED, 1);
    int dimmed = 0;
    EasyTab_GetTabAttribute(main, 14, setup, ATTR_EASY_TAB_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    // A handle that is not one of this control's sheets cannot be made active.
    EXPECT_EQ(EasyTab_SetAttribute(main, 14, ATTR_EASY_TAB_ACTIVE_PANEL, 12345), UIE_BAD_ATTRIBUTE_VALUE);

    // Sheets are child panels: they go with their panel.
    DiscardPanel(main);
    // Discarding the main panel discarded its sheets, so the Run sheet's handle is stale.
    EXPECT_EQ(SetCtrlVal(run, 2, "x"), UIE_BAD_PANEL_HANDLE);
}

// Many sheets: every tab stays in view, and a short sheet keeps its row at the
// top instead of spreading it over the height of the tallest sheet.
TEST_F(Controls, TabControlShowsEveryTabAndPacksShortSheets) {
    int main = load("Sample.uir", 1);
    EasyTab_ConvertFromCanvas(main, 14);
    int run = 0, setup = 0, tall = 0, tall2 = 0, tall3 = 0;
    ASSERT_EQ(
        EasyTab_LoadPanels(main, 14, 1, "Sample.uir", 2, &run, 3, &setup, 4, &tall, 4, &tall2, 4, &tall3, 0),
        0);
    DisplayPanel(main);
    ui::test::pump();
    auto *bar = panel::test::window(main)->widget()->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 5);
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_LE(bar->tabRect(i).right(), bar->width()) << "tab " << i << " is out of view";

    QWidget *line = panel::test::window(run)->widget()->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    // The Run sheet's line edit stays near the top rather than being spread over the height of the
    // tallest sheet.
    EXPECT_LT(line->geometry().top(), 3 * line->height()) << "the Run sheet's one row was spread out";
}

// A caption set longer than the room its panel gave it is cut to that room
// with an ellipsis, whole in its tooltip: the panel keeps its width.
TEST_F(Controls, ALongCaptionIsElidedAndNeverWidensItsPanel) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::test::pump();
    QWidget *top = panel::test::window(p)->widget();
    int width = top->width();
    // "COM:" followed by 110 sevens, far wider than the room the panel left for the caption.
    std::string whole = "COM:" + std::string(110, '7');
    ASSERT_EQ(SetCtrlAttribute(p, 10, ATTR_LABEL_TEXT, whole.c_str()), 0);
    ui::test::pump();
    EXPECT_EQ(top->width(), width);
    QLabel *caption = nullptr;
    // The caption is found by its tooltip, which holds the whole text.
    for (QLabel *l : top->findChildren<QLabel *>())
        if (l->toolTip() == QString::fromStdString(whole))
            caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->text().endsWith(QChar(0x2026))) << caption->text().toStdString();
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width());
    // The elided caption does not count as a cut label.
    EXPECT_TRUE(ui::test::cutLabels(*panel::test::window(p)).empty());
    char s[128] = {};
    GetCtrlAttribute(p, 10, ATTR_LABEL_TEXT, s);
    // Reading the label back gives the whole text, not the elided one.
    EXPECT_EQ(s, whole);
    // A caption that fits is shown whole, without a tooltip.
    SetCtrlAttribute(p, 10, ATTR_LABEL_TEXT, "COM:2");
    ui::test::pump();
    EXPECT_EQ(caption->text(), "COM:2");
    EXPECT_TRUE(caption->toolTip().isEmpty());
}

// A numeric whose value was not read shows nothing: its field is blank and
// dimmed, takes no input and gives no value, whatever redraws it, until the
// program sets a value; its size stays.
TEST_F(Controls, AnUnknownNumericShowsAndGivesNoValue) {
    int p = load("Sample.uir", 1);
    DisplayPanel(p);
    ui::test::pump();
    ui::Window &w = *panel::test::window(p);
    auto shown = [&](int id) {
        return static_cast<QAbstractSpinBox *>(w.GetDlgItem(id)->widget())->text().toStdString();
    };
    SetCtrlVal(p, 2, 42);
    SetCtrlVal(p, 3, -2.125);
    auto hint = [&](int id) { return w.GetDlgItem(id)->widget()->sizeHint(); };
    QSize hint2 = hint(2), hint3 = hint(3);
    for (int id : {2, 3}) {
        ASSERT_EQ(SetCtrlAttribute(p, id, ATTR_VALUE_UNKNOWN, 1), 0);
        int unknown = 0, dimmed = 1;
        GetCtrlAttribute(p, id, ATTR_VALUE_UNKNOWN, &unknown);
        GetCtrlAttribute(p, id, ATTR_DIMMED, &dimmed);
        // Unknown does not mean dimmed: the field is disabled, yet ATTR_DIMMED still reads 0.
        EXPECT_EQ(std::pair(unknown, dimmed), std::pair(1, 0)) << id;
        EXPECT_EQ(shown(id), "") << id;
        EXPECT_EQ(ui::test::text(w, id), "") << id;
        EXPECT_FALSE(ui::test::enabled(w, id)) << id;
    }
    int i = 7;
    double d = 7;
    EXPECT_EQ(GetCtrlVal(p, 2, &i), UIE_VALUE_UNKNOWN);
    EXPECT_EQ(GetCtrlVal(p, 3, &d), UIE_VALUE_UNKNOWN);
    // Both failed reads left their outputs untouched.
    EXPECT_EQ(std::pair(i, d), std::pair(7, 7.0));
    // Blanking the fields did not change their size hints.
    EXPECT_EQ(std::pair(hint(2), hint(3)), std::pair(hint2, hint3));
    // Redrawn by the program's changes and undimmed: still blank, still no input.
    SetCtrlAttribute(p, 3, ATTR_PRECISION, 1);
    SetCtrlAttribute(p, 3, ATTR_MAX_VALUE, 1.0);
    SetCtrlAttribute(p, 2, ATTR_FORMAT, VAL_HEX_FORMAT);
    SetCtrlAttribute(p, 2, ATTR_DIMMED, 1);
    SetCtrlAttribute(p, 2, ATTR_DIMMED, 0);
    ui::test::pump();
    EXPECT_EQ(std::pair(shown(2), shown(3)), std::pair(std::string(), std::string()));
    EXPECT_FALSE(ui::test::enabled(w, 2));
    // Known again: by a value set, or by the program's say-so.
    SetCtrlVal(p, 3, 0.5);
    EXPECT_EQ(shown(3), "0.5");
    EXPECT_EQ(GetCtrlVal(p, 3, &d), 0);
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_TRUE(ui::test::enabled(w, 3));
    SetCtrlAttribute(p, 2, ATTR_VALUE_UNKNOWN, 0);
    // Control 2 still holds 42 and now shows it in hex format, "2a".
    EXPECT_EQ(shown(2), "2a");
    EXPECT_TRUE(ui::test::enabled(w, 2));
    // Only numerics have it; nothing was reported.
    EXPECT_EQ(SetCtrlAttribute(p, 4, ATTR_VALUE_UNKNOWN, 1), UIE_BAD_ATTRIBUTE);
    ui::test::pump();
    EXPECT_TRUE(events().empty());
}

TEST_F(Controls, APanelGrabsToAPicture) {
    int p = load("Sample.uir", 1);
    int run = 0, setup = 0;
    EasyTab_ConvertFromCanvas(p, 14);
    EasyTab_LoadPanels(p, 14, 1, "Sample.uir", 2, &run, 3, &setup, 0);
    // The panel is given a dimmed tab, a set toggle and a colored button before it is grabbed.
    EasyTab_SetTabAttribute(p, 14, setup, ATTR_EASY_TAB_DIMMED, 1);
    SetCtrlVal(p, 10, 1);
    SetCtrlAttribute(p, 7, ATTR_CMD_BUTTON_COLOR, VAL_YELLOW);
    DisplayPanel(p);
    TempFolder folder("panel");
    std::string png = folder.path("sample_panel.png");
    // The picture is written to a temporary folder, then read back to check that it has a real
    // size.
    ASSERT_TRUE(panel::test::grab(p, png));
    QPixmap picture(QString::fromStdString(png));
    EXPECT_GT(picture.width(), 100);
    EXPECT_GT(picture.height(), 100);
}

} // namespace
} // namespace panel::testing
