/*
 * Dialog that lists the USB device paths CUsbDevice::Enumerate reports and opens the chosen one
 * through the shared device. The constructor lays out the controls and binds the Open button, a
 * double-click on the list and Rescan. OnInitDialog fills the GUID edit and the list. OnOpen and
 * FillList end the dialog themselves.
 */
#include "OpenUsbDeviceDlg.h"

#include "ResourceIds.h"
#include "UsbDevice.h"

#include "ui/controls.h"
#include "ui/list_controls.h"

namespace {

// As the driver's interface class is shown to the user; the list does not
// depend on what the edit holds.
constexpr const char *kGuidText = "{6E2A9C14-3B7F-4d21-8E5A-C0F47B19D362}";

} // namespace

COpenUsbDeviceDlg::COpenUsbDeviceDlg(CUsbDevice &device, ui::Window *parent)
    : ui::Dialog(IDD_OPEN_USB_DEVICE, "Open Usb Device", {266, 97}, parent), m_Device(device) {
    // Labels take id -1, since no handler needs to find them.
    add<ui::Static>(-1, {7, 7, 196, 8}, "Select Usb device to open");
    // The list is sorted, so the entry selected first is the first in sort order, not the first
    // path enumerated.
    add<ui::ListBox>(IDC_DEVICE_LIST, {7, 18, 196, 44}, "", ui::Sort | ui::VScroll | ui::Border);
    add<ui::Static>(-1, {7, 70, 22, 8}, "GUID");
    add<ui::Edit>(IDC_GUID, {31, 68, 172, 12}, "", ui::Border);
    add<ui::Button>(IDC_OPEN, {209, 7, 50, 14}, "&Open", ui::DefaultButton);
    add<ui::Button>(ui::IDCANCEL, {209, 24, 50, 14}, "&Cancel");
    add<ui::Button>(IDC_RESCAN, {209, 41, 50, 14}, "&Rescan");
    onCommand(IDC_OPEN, [this] { OnOpen(); });
    onNotify(IDC_DEVICE_LIST, ui::Notify::DoubleClicked, [this] { OnOpen(); });
    onCommand(IDC_RESCAN, [this] { OnRescan(); });
}

bool COpenUsbDeviceDlg::OnInitDialog() {
    SetDlgItemText(IDC_GUID, kGuidText);
    FillList();
    return true;
}

void COpenUsbDeviceDlg::FillList() {
    auto *list = item<ui::ListBox>(IDC_DEVICE_LIST);
    std::vector<std::string> paths = m_Device.Enumerate();
    // An empty enumeration closes the dialog as cancelled, during a Rescan as well as at start.
    if (paths.empty()) {
        MessageBox("Unable to enumerate Usb device", "Enumeration Error");
        EndDialog(ui::IDCANCEL);
        return;
    }
    for (const std::string &path : paths)
        list->AddString(path);
    list->SetCurSel(0);
}

void COpenUsbDeviceDlg::OnRescan() {
    item<ui::ListBox>(IDC_DEVICE_LIST)->ResetContent();
    FillList();
}

void COpenUsbDeviceDlg::OnOpen() {
    auto *list = item<ui::ListBox>(IDC_DEVICE_LIST);
    int selected = list->GetCurSel();
    // With nothing selected, Open or a double-click closes the dialog as cancelled.
    if (selected < 0) {
        EndDialog(ui::IDCANCEL);
        return;
    }
    // The dialog closes with IDOK whatever Open does; the device reports its own outcome to its
    // host.
    m_Device.Open(list->GetText(selected));
    EndDialog(ui::IDOK);
}
