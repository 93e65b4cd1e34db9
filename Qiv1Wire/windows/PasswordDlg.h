// Asks for the code that unlocks the record's protected fields.
#pragma once

#include "ui/dialog.h"

class CPasswordDlg : public ui::Dialog {
public:
    // What DoModal returns for a code within the unlock interval; a code
    // outside it ends the dialog with REJECTED, Cancel with IDCANCEL.
    enum : int { ACCEPTED = 0, REJECTED = 1 };

    explicit CPasswordDlg(ui::Window *parent);
    bool OnInitDialog() override;
    void OnOK() override;
};
