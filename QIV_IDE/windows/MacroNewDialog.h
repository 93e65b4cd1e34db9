// The New macro dialog: name, arguments, code size and labels of a macro
// that the frame then creates on the controller.
#pragma once

#include "ui/dialog.h"

#include <functional>
#include <string>

class CMacroNewDialog : public ui::Dialog {
public:
    enum : int {
        IDC_NAME = 1000,
        IDC_SIZE = 1001,
        IDC_ARGS = 1002,
        IDC_OK = 1003,
        IDC_CANCEL = 1004,
        IDC_LABELS = 1005
    };

    static constexpr int kMaxNameLength = 15;

    // `create` is the frame's CreateMacro (name, arguments, size, labels).
    CMacroNewDialog(ui::Window *owner, std::function<void(const std::string &, int, int, int)> create);

    bool OnInitDialog() override;
    void OnBnClickedOk();
    void OnBnClickedCancel() { EndDialog(0); }
    void OnCancel() override { EndDialog(0); }
    void OnOK() override { OnBnClickedOk(); }

private:
    std::function<void(const std::string &, int, int, int)> m_Create;
    std::string m_Name; // the name field keeps its text from one showing to the next
};

class CAboutDlg : public ui::Dialog {
public:
    enum : int { IDC_ABOUT_ICON = 1000 }; // the program's icon at the top left
    explicit CAboutDlg(ui::Window *owner);
    bool OnInitDialog() override;
};
