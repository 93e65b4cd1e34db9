/*
 * Lays out and runs the setup and error-status dialog for one axis. The owner first sets the title
 * and the pointers to the axis' stored error words, then opens the dialog modally. OnInitDialog
 * copies the title, zeroes both configuration fields and checks one box for each set bit of the
 * data word. Clear Error zeroes both words through those pointers and closes the dialog.
 */
#include "DROSetup.h"

#include "DROTables.h"
#include "LibraryIcon.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace {

constexpr int DRO_SETUP_RESOURCE = 2013;
constexpr int IDC_TITLE = 2031;
constexpr int IDC_SCALAR = 2032;
constexpr int IDC_FRACTIONS = 2033;
constexpr int IDC_APPLY = 2067;
constexpr int IDC_CLEAR_ERROR = 3;
constexpr int FIRST_SPARE_BOX = 2082;
constexpr int SPARE_BOX_COUNT = 16;
constexpr size_t MAX_TITLE = 255;

constexpr int BOX_ROWS = 24;
constexpr int BOX_HEIGHT = 10;
// The left column holds the long captions.
constexpr ui::DialogRect BOX_COLUMNS[2] = {{14, 68, 232, BOX_HEIGHT - 1}, {252, 68, 150, BOX_HEIGHT - 1}};

} // namespace

CDROSetup::CDROSetup(ui::Window *parent)
    : ui::Dialog(DRO_SETUP_RESOURCE, "QIV DRO Setup and Error Status", {420, 336}, parent) {
    using namespace ui;
    add<Static>(IDC_TITLE, {7, 7, 200, 10});
    add<GroupBox>(-1, {7, 20, 406, 32}, "Configuration");
    add<Static>(-1, {14, 34, 30, 8}, "Scalar");
    add<Edit>(IDC_SCALAR, {46, 32, 60, 12});
    add<Static>(-1, {120, 34, 76, 8}, "Number of Fractions");
    add<Edit>(IDC_FRACTIONS, {198, 32, 60, 12});
    add<GroupBox>(-1, {7, 56, 406, 256}, "Errors");
    // Bits 0 to 23 fill the left column, 24 to 31 and the spare boxes the right.
    int slot = 0;
    auto place = [&](int id, const char *caption) {
        // slot / BOX_ROWS picks the column and slot % BOX_ROWS the row within it; for example,
        // slot 30 goes to the right column, row 6, at y = 68 + 60 = 128.
        ui::DialogRect at = BOX_COLUMNS[slot / BOX_ROWS];
        at.y += slot % BOX_ROWS * BOX_HEIGHT;
        add<CheckBox>(id, at, caption);
        ++slot;
    };
    // The 32 bit boxes take slots 0 to 31 in table order and the 16 spare boxes take 32 to 47,
    // which fills exactly 2 × 24 slots.
    for (const ErrorBitBox &box : ErrorBitBoxes)
        place(box.boxId, box.caption);
    for (int i = 0; i < SPARE_BOX_COUNT; ++i)
        place(FIRST_SPARE_BOX + i, i < SPARE_BOX_COUNT / 2 ? "Reserved" : "Reversed");
    add<Button>(IDC_APPLY, {235, 316, 56, 14}, "&Apply");
    add<Button>(IDC_CLEAR_ERROR, {296, 316, 56, 14}, "Clear &Error");
    add<Button>(IDCANCEL, {357, 316, 56, 14}, "&Cancel");
    onCommand(IDC_APPLY, [this] { OnApply(); });
    onCommand(IDC_CLEAR_ERROR, [this] { OnClearError(); });
}

bool CDROSetup::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetIcon(QIV_ICON);
    // The title is applied only here, so a SetTitle call while the dialog is open shows the next
    // time it opens.
    SetDlgItemText(IDC_TITLE, m_Title);
    SetDlgItemInt(IDC_SCALAR, 0, true);
    SetDlgItemInt(IDC_FRACTIONS, 0, true);
    ShowErrorBits();
    return true;
}

void CDROSetup::SetTitle(const std::string &title) {
    // The title is cut to 255 characters; substr copes with shorter titles.
    m_Title = title.substr(0, MAX_TITLE);
}

void CDROSetup::SetErrorWords(uint32_t *data, uint32_t *index) {
    m_pData = data;
    m_pIndex = index;
}

int CDROSetup::ShowErrorBits() {
    // If either pointer is missing, every box stays as it was.
    if (!m_pData || !m_pIndex)
        return 1;
    for (const ErrorBitBox &box : ErrorBitBoxes)
        CheckDlgButton(box.boxId, (*m_pData >> box.bit & 1) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    return 0;
}

void CDROSetup::OnApply() {
    MessageBox("Not yet implemented", "Warning");
}

void CDROSetup::OnClearError() {
    if (m_pData)
        *m_pData = 0;
    if (m_pIndex)
        *m_pIndex = 0;
    ShowErrorBits();
    // Both words are already zeroed in the owner's store before the dialog closes with cancel.
    OnCancel();
}
