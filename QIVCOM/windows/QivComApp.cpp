/*
 * Starts the library's user interface: it makes sure an event loop exists, registers resources,
 * creates the hidden frame, starts a timer that polls the link, becomes the host, and then
 * installs the library windows. ExitInstance undoes this and also runs from the destructor. A null
 * m_pCom makes it do nothing before InitInstance or on a second call.
 */
#include "QivComApp.h"

#include "CQivFrame.h"
#include "CTerminal.h"
#include "LibraryWindows.h"
#include "QivComResources.h"
#include "core/QivCom.h"
#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/resources.h"
#include "ui/timer.h"

CQIVCOMApp::CQIVCOMApp() = default;

CQIVCOMApp::~CQIVCOMApp() {
    ExitInstance();
}

bool CQIVCOMApp::InitInstance(CQivCom &com) {
    m_pCom = &com;
    ui::ensureEventLoop();
    RegisterQivComResources();
    m_pFrame = new CQivFrame(com);
    m_pFrame->Create(ui::LoadString(QivComRes::IDR_MAINFRAME));
    // Sockets need no start-up here. The timer polls for the library's whole
    // life; while no link is open its ticks do nothing.
    m_Timer = ui::SetThreadTimer(com.m_Settings.UpdateTimer, [&com] { com.PollRx(); });
    com.SetHost(this);
    m_pWindows = std::make_unique<CLibraryWindows>(com);
    return true;
}

void CQIVCOMApp::ExitInstance() {
    if (!m_pCom)
        return;
    // The timer is killed first so that no poll reaches com while it is being let go.
    ui::KillThreadTimer(m_Timer);
    m_pWindows.reset();
    m_pCom->Debug(0);
    m_pCom->SetHost(nullptr);
    DestroyFrame();
    m_pCom = nullptr;
}

void CQIVCOMApp::MessageBox(const std::string &text, const std::string &caption, BoxIcon icon) {
    ui::ShowBox(nullptr, text, caption, BoxButtons::Ok, icon);
}

int CQIVCOMApp::SetTrayIcon(int state) {
    return m_pFrame ? m_pFrame->SetTrayIcon(state) : 0;
}

void CQIVCOMApp::DestroyFrame() {
    if (!m_pFrame)
        return;
    m_pFrame->DestroyWindow();
    delete m_pFrame;
    m_pFrame = nullptr;
}

QivTerminal *CQIVCOMApp::CreateTerminal() {
    return m_pCom ? CTerminal::Open(*m_pCom) : nullptr;
}

void CQIVCOMApp::PaintWhileWaiting() {
    ui::PaintPendingWindows();
}
