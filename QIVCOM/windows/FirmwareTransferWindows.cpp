#include "FirmwareTransferWindows.h"

namespace {

constexpr int ALREADY_SHOWN = -23;

} // namespace

CFirmwareTransferWindows::CFirmwareTransferWindows(CQivCom &com)
    : m_DownLoadDialog(com), m_UpLoadDialog(com), m_Com(com) {
    SetFirmwareWindows(m_Com, this);
}

CFirmwareTransferWindows::~CFirmwareTransferWindows() {
    if (FirmwareWindows(m_Com) == this)
        SetFirmwareWindows(m_Com, nullptr);
}

int CFirmwareTransferWindows::Show(CFirmwareTransferDialog &dialog) {
    // One transfer at a time: while either dialog runs one, asking for
    // either brings the running one to the front.
    CFirmwareTransferDialog *shown = &dialog;
    if (m_Com.m_TransferRunning)
        shown = m_UpLoadDialog.State() != CFirmwareTransferDialog::STATE_IDLE
                    ? static_cast<CFirmwareTransferDialog *>(&m_UpLoadDialog)
                    : &m_DownLoadDialog;
    if (shown->IsWindow() || m_Com.m_TransferRunning) {
        if (shown->IsWindow()) {
            shown->ShowWindow(ui::SW_RESTORE);
            shown->SetFocus();
        }
        return ALREADY_SHOWN;
    }
    return dialog.DoModal();
}
