// The program: the four-axis dialog, run modally; the program ends with it.
#include "Qiv4UsbDlg.h"
#include "Qiv4UsbResources.h"

#include "ui/application.h"

class CQiv4UsbApp : public ui::Application {
public:
    CQiv4UsbApp() : ui::Application("Qiv4Usb") {}

    bool InitInstance() override {
        RegisterQiv4UsbResources();
        CQiv4UsbDlg dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        return false;
    }
};

int main() {
    CQiv4UsbApp app;
    return app.Run();
}
