/*
 * Builds the dialog that asks for a program mode by hand: a fixed list of the known mode numbers
 * beside an edit box preset to 10. OK ends the run with the typed number as its result, and Cancel
 * ends it with 0.
 */
#include "GetModeDialog.h"

#include "LibraryIcon.h"
#include "ui/controls.h"

namespace {

constexpr int MODE_DIALOG_RESOURCE = 2016;
constexpr int IDC_MODE = 2073;
constexpr int DEFAULT_MODE = 10;

} // namespace

CGetModeDialog::CGetModeDialog(ui::Window *parent)
    : ui::Dialog(MODE_DIALOG_RESOURCE, "Program mode type required!", {220, 150}, parent) {
    using namespace ui;
    add<Static>(
        -1, {7, 7, 206, 18},
        "Unable to automatically determine the program mode.\nPlease manually set the program mode here.");
    add<GroupBox>(-1, {7, 30, 120, 113}, "Mode Types:");
    add<Static>(-1, {14, 42, 108, 96},
                "10  Application Code\n11  Macro Data\n20  ADuC Code\n30  PAL Code\n40  Boot Code\n"
                "50  PIC Code\n60  Personality 1\n61  Personality 2\n62  Personality 3");
    add<GroupBox>(-1, {134, 30, 79, 34}, "Mode:");
    add<Edit>(IDC_MODE, {141, 43, 64, 12});
    add<Button>(IDOK, {148, 105, 60, 14}, "OK", DefaultButton);
    add<Button>(IDCANCEL, {148, 123, 60, 14}, "Cancel");
}

bool CGetModeDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetIcon(QIV_ICON);
    SetDlgItemInt(IDC_MODE, DEFAULT_MODE, true);
    return true;
}

void CGetModeDialog::OnBnClickedOk() {
    // No success flag is asked for, so text that is not a number ends the run with 0, the same as
    // Cancel. The value is read as signed.
    EndDialog(static_cast<int>(GetDlgItemInt(IDC_MODE, nullptr, true)));
}

void CGetModeDialog::OnBnClickedCancel() {
    EndDialog(0);
}
