// The library's start-up: the hidden frame with the tray icon, the poll
// timer, and the windows the communication object reaches through its host.
#pragma once

#include "core/QivComHost.h"

#include <cstdint>
#include <memory>

class CQivCom;
class CQivFrame;
class CLibraryWindows;

class CQIVCOMApp : public QivComHost {
public:
    CQIVCOMApp();
    ~CQIVCOMApp() override;
    CQIVCOMApp(const CQIVCOMApp &) = delete;
    CQIVCOMApp &operator=(const CQIVCOMApp &) = delete;

    // Creates the hidden frame, starts the poll timer with the loaded
    // UpdateTimer period, becomes `com`'s host and installs the setup dialog
    // and the read-out on it. Runs once, at load.
    bool InitInstance(CQivCom &com);
    // Stops the timer, closes the library's windows and lets go of `com`.
    void ExitInstance();

    void MessageBox(const std::string &text, const std::string &caption, BoxIcon icon) override;
    bool HasFrame() const override { return m_pFrame != nullptr; }
    int SetTrayIcon(int state) override;
    void DestroyFrame() override;
    QivTerminal *CreateTerminal() override;
    void PaintWhileWaiting() override;

    CQivFrame *Frame() const { return m_pFrame; }

private:
    CQivCom *m_pCom = nullptr;
    CQivFrame *m_pFrame = nullptr;
    std::unique_ptr<CLibraryWindows> m_pWindows;
    std::uintptr_t m_Timer = 0;
};
