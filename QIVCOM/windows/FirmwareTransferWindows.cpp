#include "FirmwareTransferWindows.h"

namespace {

constexpr int ALREADY_SHOWN = -23;

} // namespace

CFirmwareTransferWindows::CFirmwareTransferWindows(CQivCom &com)
    : m_DownLoadDialog(com), m_UpLoadDialog(com), m_Com(com) {
    m_Com.SetFirmwareWindows(this);
}

CFirmwareTransferWindows::~CFirmwareTransferWindows() {
    if (m_Com.FirmwareWindows() == this)
        m_Com.SetFirmwareWindows(nullptr);
}

int CFirmwareTransferWindows::Show(ui::Dialog &dialog) {
    if (dialog.IsWindow()) {
        dialog.ShowWindow(ui::SW_RESTORE);
        dialog.SetFocus();
        return ALREADY_SHOWN;
    }
    return dialog.DoModal();
}
