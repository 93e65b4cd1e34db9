#include "PasswordDlg.h"

#include "ResourceIds.h"
#include "UnlockCode.h"

#include "ui/controls.h"

CPasswordDlg::CPasswordDlg(ui::Window *parent) : ui::Dialog(IDD_PASSWORD, "Password", {160, 62}, parent) {
    add<ui::Static>(-1, {7, 9, 146, 10}, "Enter password:");
    add<ui::Edit>(IDC_PASSWORD_EDIT, {7, 22, 146, 12}, "", ui::Password);
    add<ui::Button>(ui::IDOK, {36, 41, 55, 14}, "OK", ui::DefaultButton);
    add<ui::Button>(ui::IDCANCEL, {98, 41, 55, 14}, "Cancel");
}

bool CPasswordDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD_EDIT));
    // The focus is placed here, not by the dialog manager.
    return false;
}

void CPasswordDlg::OnOK() {
    // The interval is read for each check, so a changed setting applies at once.
    const std::string typed = GetDlgItemText(IDC_PASSWORD_EDIT, 256);
    EndDialog(UnlockCodeAccepted(typed, LoadUnlockInterval()) ? ACCEPTED : REJECTED);
}
