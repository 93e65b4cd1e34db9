// Asks for the program mode of a firmware transfer when the file name does
// not give it. DoModal returns the mode typed in, 0 on Cancel (and for text
// that is not a number), which the firmware dialogs take as "abandon".
#pragma once

#include "ui/dialog.h"

class CGetModeDialog : public ui::Dialog {
public:
    explicit CGetModeDialog(ui::Window *parent = nullptr);

    bool OnInitDialog() override;
    void OnBnClickedOk();
    void OnBnClickedCancel();

private:
    // The buttons, Enter, Escape and the close button all end up here.
    void OnOK() override { OnBnClickedOk(); }
    void OnCancel() override { OnBnClickedCancel(); }
};
