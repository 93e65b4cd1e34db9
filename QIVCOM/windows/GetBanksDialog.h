// Asks how many 64 KiB banks of the interface's data memory an upload in
// mode 11 reads. The caller sets m_Banks before the run and reads it after,
// whatever the run returned: OK stores a count from 4 to 15, Cancel keeps it.
#pragma once

#include "ui/dialog.h"

#include <cstdint>

class GetBanksDialog : public ui::Dialog {
public:
    static constexpr int32_t MIN_BANKS = 4;
    static constexpr int32_t MAX_BANKS = 15;

    explicit GetBanksDialog(ui::Window *parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    int32_t m_Banks = 0;
};
