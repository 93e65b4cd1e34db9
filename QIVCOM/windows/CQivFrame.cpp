/*
 * Keeps the hidden frame's tray icon in step with a state number and turns a press on the icon
 * into the setup dialog. The constructor routes the tray message to OnTrayNotify. SetTrayIcon
 * adds, changes or deletes the icon according to the last state kept in m_TrayState, so state
 * changes must go through it for that record to stay true.
 */
#include "CQivFrame.h"

#include "QivComResources.h"
#include "core/QivCom.h"
#include "ui/tray_icon.h"

namespace {

constexpr const char *TRAY_TIP = "QIV DLL Control";

} // namespace

CQivFrame::CQivFrame(CQivCom &com) : m_Com(com) {
    onMessage(QivComRes::WM_TRAY_NOTIFY, [this](ui::WParam w, ui::LParam l) { return OnTrayNotify(w, l); });
}

int CQivFrame::AddTrayIcon() {
    ui::NotifyIconData data{GetSafeHwnd(),
                            QivComRes::TRAY_ICON_ID,
                            ui::NIF_MESSAGE | ui::NIF_ICON | ui::NIF_TIP,
                            QivComRes::WM_TRAY_NOTIFY,
                            QivComRes::IDR_MAINFRAME,
                            TRAY_TIP};
    return ui::Shell_NotifyIcon(ui::NIM_ADD, data);
}

int CQivFrame::SetTrayIcon(int state) {
    ui::NotifyIconData data{GetSafeHwnd(), QivComRes::TRAY_ICON_ID, 0, QivComRes::WM_TRAY_NOTIFY, 0,
                            TRAY_TIP};
    int result = 0;
    if (state == 0) {
        if (m_TrayState != 0)
            result = ui::Shell_NotifyIcon(ui::NIM_DELETE, data);
    } else {
        if (m_TrayState == 0)
            result = AddTrayIcon();
        // State 2 leaves the image alone: the main icon when it was just added, otherwise
        // whichever was already shown.
        if (state != 2) {
            data.flags = ui::NIF_ICON;
            data.iconId = state == 1 ? QivComRes::IDR_MAINFRAME : QivComRes::IDI_ALTERNATE;
            result = ui::Shell_NotifyIcon(ui::NIM_MODIFY, data);
        }
    }
    m_TrayState = state;
    return result;
}

// lParam carries the mouse message; any event other than a left or right press is ignored.
ui::LResult CQivFrame::OnTrayNotify(ui::WParam, ui::LParam lParam) {
    // The setup dialog could reopen the link under a running firmware
    // transfer: the icon offers it only while none runs.
    if ((lParam == ui::WM_LBUTTONDOWN || lParam == ui::WM_RBUTTONDOWN) && !m_Com.m_TransferRunning)
        m_Com.ShowSetup();
    return 0;
}
