// The About box: the program's version and its release history.
#pragma once

#include "ui/dialog.h"

class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(ui::Window *parent);
    bool OnInitDialog() override;
};
