// The library's own windows as the communication object reaches them: the
// setup dialog and the digital read-out, which live as long as this object.
// Constructing it installs it on the communication object.
#pragma once

#include "ComSetupDialog.h"
#include "DRO.h"
#include "core/QivComWindows.h"

class CQivCom;

class CLibraryWindows : public QivComWindows {
public:
    explicit CLibraryWindows(CQivCom &com);
    ~CLibraryWindows() override;
    CLibraryWindows(const CLibraryWindows &) = delete;
    CLibraryWindows &operator=(const CLibraryWindows &) = delete;

    int ShowSetup() override;
    void ShowDRO() override;
    void CloseLinkWindows() override;

    CComSetupDialog m_SetupDialog;
    CDRO m_DRO;

private:
    CQivCom &m_Com;
};
