// The dialog that lists the controllers present and opens the one chosen.
#pragma once

#include "ui/dialog.h"

class CUsbDevice;

class COpenUsbDeviceDlg : public ui::Dialog {
public:
    COpenUsbDeviceDlg(CUsbDevice &device, ui::Window *parent);

    bool OnInitDialog() override;
    void OnOpen();
    void OnRescan();

private:
    // Lists the paths and selects the first; with none, says so and closes.
    void FillList();

    CUsbDevice &m_Device;
};
