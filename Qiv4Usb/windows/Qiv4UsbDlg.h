// The four-axis panel: one modal dialog with a controller list, the poll
// rate, the confirm-target switch and four axis panels, polled by a window
// timer.
#pragma once

#include "AxisPanel.h"
#include "ResourceIds.h"
#include "UsbPort.h"

#include "ui/dialog.h"

#include <array>
#include <functional>
#include <string>

class CQiv4UsbDlg : public ui::Dialog {
public:
    CQiv4UsbDlg();

    bool OnInitDialog() override;
    void OnSysCommand(std::uint32_t id, ui::LParam lParam) override;
    void OnTimer(std::uintptr_t id) override;
    void OnDestroy() override;

    void OpenController(const std::string &path);
    void OnCommunicationsLost();

    CUsbPort &Port() { return m_Port; }

private:
    void OnControllerChange();
    void OnPollRateKillFocus();
    void OnApplyAll();
    void OnConfirmTarget();
    void OnModuleSelect(int axis);
    void OnZeroAxis(int axis);
    // Starts the poll timer at the rate in the field, read as up to
    // `maxChars` characters, and shows the rate in use there.
    void StartPollTimer(int maxChars);
    void AddAxisControls(int axis, int x, int y);
    // Runs a user's action on the port. When it lost the link (a failed
    // write or read closed the port and said so), the panel stops as after a
    // loss in the tick: every axis unbound, no polling.
    void UsePort(const std::function<void()> &action);

    // Set while a tick or a user's action uses the port.
    bool m_InTick = false;
    std::array<CAxisPanel, AXIS_COUNT> m_Axis;
    CUsbPort m_Port;
};

// "About Qiv4Usb": the program's name and version.
class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(ui::Window *owner);
    bool OnInitDialog() override;
};
