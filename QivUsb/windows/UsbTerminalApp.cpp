// The program: the terminal frame as the main window; the open dialog runs
// once at start.
#include "OpenUsbDeviceDlg.h"
#include "TerminalFrame.h"
#include "TerminalTexts.h"

#include "ui/application.h"

#include <memory>

class CUsbTerminalApp : public ui::Application {
public:
    CUsbTerminalApp() : ui::Application("QivUsb") {}

    bool InitInstance() override {
        RegisterTerminalIcon();
        m_Frame = std::make_unique<CTerminalFrame>();
        m_pMainWnd = m_Frame.get();
        if (!m_Frame->CreateFrame())
            return false;
        m_Frame->ShowWindow(ui::SW_SHOW);
        COpenUsbDeviceDlg dialog(m_Frame->m_Device, m_Frame.get());
        dialog.DoModal();
        m_Frame->FocusTerminal();
        return true;
    }

private:
    std::unique_ptr<CTerminalFrame> m_Frame;
};

int main() {
    CUsbTerminalApp app;
    return app.Run();
}
