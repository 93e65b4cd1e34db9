// The program: the configurator's dialog, run modally; the program ends when
// it closes. No settings are stored.
#include "Qiv1WireDlg.h"
#include "Qiv1WireResources.h"

#include "ui/application.h"

namespace {

// The one port of the run.
CUsbPort theUsbPort;

class CQiv1WireApp : public ui::Application {
public:
    CQiv1WireApp() : ui::Application("Qiv1Wire") {}

    bool InitInstance() override {
        RegisterQiv1WireResources();
        CQiv1WireDlg dialog(theUsbPort);
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        return false;
    }
};

} // namespace

int main() {
    CQiv1WireApp app;
    return app.Run();
}
