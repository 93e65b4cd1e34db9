/*
 * Asks for the number of banks to read, shows the stored count when the dialog opens, and keeps a
 * new count only when the field parses as a decimal between MIN_BANKS and MAX_BANKS.
 */
#include "GetBanksDialog.h"

#include "DecimalText.h"
#include "ui/controls.h"
#include "ui/message_box.h"

#include <string>

namespace {

constexpr int BANKS_DIALOG_RESOURCE = 2018;
constexpr int IDC_BANKS = 2078;

} // namespace

GetBanksDialog::GetBanksDialog(ui::Window *parent)
    : ui::Dialog(BANKS_DIALOG_RESOURCE, "Get Number Of Banks", {200, 110}, parent) {
    using namespace ui;
    add<GroupBox>(-1, {7, 7, 186, 78}, "Number of Banks:");
    add<Static>(-1, {14, 18, 172, 44},
                "Please Specify the number of banks to read.\nValid Values are 4-15.\nTo Estimate # of banks "
                "to read issue \na DIR cmd and/n(( total # of flash bytes) / 65536)+1 and round up");
    add<Edit>(IDC_BANKS, {14, 66, 40, 12});
    add<Button>(IDOK, {84, 90, 50, 14}, "OK", DefaultButton);
    add<Button>(IDCANCEL, {143, 90, 50, 14}, "Cancel");
}

bool GetBanksDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Fills the field with the count held in m_Banks, shown as a signed number.
    SetDlgItemInt(IDC_BANKS, m_Banks, true);
    return true;
}

void GetBanksDialog::OnOK() {
    std::optional<int32_t> banks = ParseDecimal(GetDlgItemText(IDC_BANKS));
    // Text that does not parse gets the plain prompt. A parsed number outside the range gets the
    // message that names both limits.
    if (!banks || *banks < MIN_BANKS || *banks > MAX_BANKS) {
        // The count stays as it was and the user corrects the field.
        MessageBox(banks ? "Please enter an integer between " + std::to_string(MIN_BANKS) + " and " +
                               std::to_string(MAX_BANKS) + "."
                         : std::string("Please enter an integer."),
                   {}, ui::MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_BANKS));
        return;
    }
    // The count changes only here, so Cancel keeps the earlier value.
    m_Banks = *banks;
    EndDialog(ui::IDOK);
}
