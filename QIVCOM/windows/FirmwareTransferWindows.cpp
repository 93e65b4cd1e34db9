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

int CFirmwareTransferWindows::Show(ui::Dialog &dialog) {
    if (dialog.IsWindow()) {
        dialog.ShowWindow(ui::SW_RESTORE);
        dialog.SetFocus();
        return ALREADY_SHOWN;
    }
    return dialog.DoModal();
}
