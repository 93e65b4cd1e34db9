// The library's hidden frame: never shown, it carries the tray icon, and a
// press on the icon opens the communication setup dialog.
#pragma once

#include "ui/frame.h"

class CQivCom;

class CQivFrame : public ui::Frame {
public:
    explicit CQivFrame(CQivCom &com);

    // 0 removes the icon, 1 shows the normal one, 2 only records the state,
    // anything else shows the alternate one; the icon is added first when
    // there is none. Returns the shell call's result, 0 when none is made.
    int SetTrayIcon(int state);
    int AddTrayIcon();
    int TrayState() const { return m_TrayState; }

private:
    ui::LResult OnTrayNotify(ui::WParam wParam, ui::LParam lParam);

    CQivCom &m_Com;
    int m_TrayState = 0;
};
