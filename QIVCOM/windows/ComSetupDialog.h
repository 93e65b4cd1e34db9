// The communication setup dialog: edits a copy of the link settings, stores
// it, tests or opens the link, switches the tray icon and leads to the
// transaction window and the firmware dialogs. Ends with 1 or 0 from
// Save&Open (whether the link is open) and IDCANCEL from Close.
#pragma once

#include "core/QivComStruct.h"
#include "ui/dialog.h"

#include <string>

class CQivCom;

class CComSetupDialog : public ui::Dialog {
public:
    explicit CComSetupDialog(CQivCom &com);

    bool OnInitDialog() override;

    // Keeps the live record and takes a copy of it to edit.
    void SetSettings(_QivComStruct *live);
    void WriteControls();
    void ReadControls();
    int GetData();

    void OnModeRadio();
    void OnDefaults();
    void OnSave();
    void OnSaveAndOpen();
    void OnTest();
    void OnShowSystemTrayIcon();
    void OnShowTransactionsWindow();
    void OnFirmwareDownload();
    void OnFirmwareUpload();
    void OnHelp();
    // The tip of a control: the string resource under its id, empty for none.
    std::string OnToolTipNotify(int id) const;

    const _QivComStruct &copy() const { return m_Copy; }

private:
    void AddControls();
    // Tells the user that the link is busy with a firmware transfer; true then.
    bool RefuseDuringTransfer();

    CQivCom &m_Com;
    _QivComStruct m_Copy = {};
    _QivComStruct *m_pLive = nullptr;
};
