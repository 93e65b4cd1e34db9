// The transaction window: the library's running log of status and error
// lines and of the bytes it sends and receives, with a menu of display
// modes and diagnostic reports.
#pragma once

#include "CTermEdit.h"
#include "core/QivComHost.h"
#include "ui/frame.h"

#include <memory>
#include <string>

class CQivCom;

class CTerminal : public ui::Frame, public QivTerminal {
public:
    // Creates the window at the screen's top left corner, 700 x 500, shows it
    // and returns it; it deletes itself when it is destroyed.
    static CTerminal *Open(CQivCom &com);

    void LogText(uint32_t colour, const char *text) override;
    void LogTransaction(uint32_t colour, const uint8_t *data, int length) override;
    uint32_t GetDisplayMode() const override { return m_DisplayMode; }
    void SetDisplayMode(uint32_t mode) override;
    void Show() override;
    void Destroy() override { DestroyWindow(); }

    void UpdateModeMenu();
    bool DestroyWindow() override;
    CTermEdit *Edit() const { return m_pEdit.get(); }

private:
    explicit CTerminal(CQivCom &com);
    int OnCreate() override;
    void OnSize(int type, int cx, int cy) override;
    void OnActivate(bool active) override;
    void PostNcDestroy() override { delete this; }
    void OnMode(uint32_t bit);
    void OnDllVersion();
    void OnDllMetrics();
    void Append(uint32_t colour, const std::string &text);

    CQivCom &m_Com;
    std::unique_ptr<CTermEdit> m_pEdit;
    uint32_t m_DisplayMode = DisplayMode::Default;
    // The text of one dump, kept and reused: it grows to the largest dump.
    std::string m_Transaction;
};
