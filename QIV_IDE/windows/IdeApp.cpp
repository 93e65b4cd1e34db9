// The program: one application object with the main frame as its window.
#include "IdeResources.h"
#include "MainFrame.h"

#include "ui/application.h"

#include <memory>

class CQIV_IDEApp : public ui::Application {
public:
    CQIV_IDEApp() : ui::Application("QIV_IDE") {}

    bool InitInstance() override {
        RegisterIdeResources();
        m_Frame = std::make_unique<CMainFrame>();
        m_pMainWnd = m_Frame.get();
        if (!m_Frame->CreateFrame())
            return false;
        m_Frame->ShowWindow(ui::SW_SHOW);
        return true;
    }

private:
    std::unique_ptr<CMainFrame> m_Frame;
};

int main() {
    CQIV_IDEApp app;
    return app.Run();
}
