// An axis' setup and error status, opened from the read-out: its last error
// report as one check box per bit, and the means to clear it.
#pragma once

#include "ui/dialog.h"

#include <cstdint>
#include <string>

class CDROSetup : public ui::Dialog {
public:
    explicit CDROSetup(ui::Window *parent = nullptr);

    bool OnInitDialog() override;
    void SetTitle(const std::string &title);
    // The axis' stored error report, which Clear Error resets.
    void SetErrorWords(uint32_t *data, uint32_t *index);
    // 1 when no report is set, else 0 with each box checked as its bit.
    int ShowErrorBits();
    void OnApply();
    void OnClearError();

private:
    std::string m_Title;
    uint32_t *m_pData = nullptr;
    uint32_t *m_pIndex = nullptr;
};
