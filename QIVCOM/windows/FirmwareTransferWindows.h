// The firmware download and upload dialogs as the communication object
// reaches them. They live as long as this object, so that the file names
// and module lines survive between openings. Constructing it installs it on
// the communication object.
#pragma once

#include "DownLoadDialog.h"
#include "UpLoadDialog.h"
#include "core/QivCom.h"
#include "core/QivComFirmwareWindows.h"

class CFirmwareTransferWindows : public QivComFirmwareWindows {
public:
    explicit CFirmwareTransferWindows(CQivCom &com);
    ~CFirmwareTransferWindows() override;
    CFirmwareTransferWindows(const CFirmwareTransferWindows &) = delete;
    CFirmwareTransferWindows &operator=(const CFirmwareTransferWindows &) = delete;

    int ShowDownLoad() override { return Show(m_DownLoadDialog); }
    int ShowUpLoad() override { return Show(m_UpLoadDialog); }

    CDownLoadDialog m_DownLoadDialog;
    CUpLoadDialog m_UpLoadDialog;

private:
    int Show(CFirmwareTransferDialog &dialog);

    CQivCom &m_Com;
};
