// The dialog's traffic with the controller: choosing and opening one,
// reading the record from the chosen device and writing it back.
#include "Qiv1WireDlg.h"

#include "ResourceIds.h"

#include "usb/device.h"

#include "ui/list_controls.h"
#include "ui/message_box.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char *NO_CONTROLLER = "QIV USB Controller Not Found!";
// Caps the interface list; paths past this count are dropped.
constexpr size_t MAX_CONTROLLERS = 127;
constexpr uint32_t DEVICE_TIMEOUT_MS = 5000;

} // namespace

void CQiv1WireDlg::FillInterfaceList() {
    std::vector<std::string> paths = usb::enumerate(usb::QIV_GUID);
    // The first 127 paths in enumeration order are kept.
    if (paths.size() > MAX_CONTROLLERS)
        paths.resize(MAX_CONTROLLERS);
    auto *list = item<ui::ComboBox>(IDC_INTERFACE);
    // Only the not-found text is listed and no port is opened; OnInterfaceChange recognises that
    // text and skips opening.
    if (paths.empty()) {
        list->AddString(NO_CONTROLLER);
        list->SetCurSel(0);
        return;
    }
    for (const std::string &path : paths)
        list->AddString(path);
    // The list sorts by text, the enumeration by number: show the
    // controller that is opened.
    list->SetCurSel(list->FindStringExact(-1, paths.front()));
    // The first enumerated path is opened, whatever its place in the sorted list, and its timeout
    // is set only after opening.
    OpenInterface(paths.front());
    m_Port.SetTimeout(DEVICE_TIMEOUT_MS);
}

void CQiv1WireDlg::ShowModuleLines(const std::vector<std::string> &lines) {
    auto *modules = item<ui::ComboBox>(IDC_MODULE);
    modules->ResetContent();
    for (const std::string &line : lines)
        modules->AddString(line);
    // Because the module list is sorted, index 1 is the second line in sorted order. Two or more
    // lines select that line, and a lone "0 Failed" line is selected. Any other single line, or
    // none, leaves no selection, which SelectedModule reads as module 0.
    modules->SetCurSel(lines.size() > 1 ? 1 : (lines.size() == 1 && lines[0] == "0 Failed" ? 0 : -1));
}

void CQiv1WireDlg::OpenInterface(const std::string &path) {
    if (!m_Port.Open(path)) {
        ui::MessageBox(this, "Unable to open device");
        ShowModuleLines({"0 Failed"});
        return;
    }
    m_Port.Flush();
    m_Port.GetInterfaceVersion();
    // These two bytes are sent after the version query and before the module IDs are asked for.
    const uint8_t binaryMode[] = {0xFF, 'B'};
    std::vector<std::string> lines;
    // A step that closed the device has shown why; the rest is not tried.
    if (m_Port.IsOpen() && m_Port.Write(binaryMode, sizeof binaryMode))
        m_Port.GetModuleIds(lines);
    // A step that closed the port replaces any partial lines with "0 Failed", so the module list
    // shows the failure.
    if (!m_Port.IsOpen())
        lines = {"0 Failed"};
    ShowModuleLines(lines);
}

void CQiv1WireDlg::OnInterfaceChange() {
    // Closing first means choosing the not-found entry, or having no selection, leaves no port
    // open. The record is cleared and shown in every case.
    m_Port.Close();
    auto *list = item<ui::ComboBox>(IDC_INTERFACE);
    const int chosen = list->GetCurSel();
    const std::string path = chosen >= 0 ? list->GetLBText(chosen) : std::string();
    if (!path.empty() && path != NO_CONTROLLER) {
        OpenInterface(path);
        m_Port.SetTimeout(DEVICE_TIMEOUT_MS);
    }
    ClearRecord();
    ShowRecord(true);
}

int CQiv1WireDlg::SelectedModule() const {
    auto *modules = item<ui::ComboBox>(IDC_MODULE);
    const int chosen = modules->GetCurSel();
    if (chosen < 0)
        return 0;
    // atoi takes the line's leading number, so "3 …" gives 3; a line without one gives 0.
    return std::atoi(modules->GetLBText(chosen).c_str());
}

void CQiv1WireDlg::OnRefresh() {
    if (!m_Port.IsOpen()) {
        ui::MessageBox(this, "Communication port not opened!", "Unable...");
        return;
    }
    // The position 0..3 in the four names added by OnInitDialog.
    const int d = item<ui::ComboBox>(IDC_ONEWIRE_DEVICE)->GetCurSel();
    if (m_Port.ReadOneWire(SelectedModule(), d, m_Record) != CUsbPort::DONE)
        return;
    // Computed without storing, so byte 39 still holds the CRC that was read for the comparison.
    // ShowRecord then overwrites it with the computed one.
    const uint8_t computed = UpdateRecordCrc(false);
    if (computed != m_Record.PageCrc()) {
        char text[96];
        std::snprintf(text, sizeof text, "Warning the read CRC(%d) did not match the calculated CRC(%d)",
                      m_Record.PageCrc(), computed);
        ui::MessageBox(this, text, "CRC Error");
    }
    ShowRecord(true);
    SelectTabOfDeviceType();
}

void CQiv1WireDlg::OnSaveToDevice() {
    if (!m_Port.IsOpen()) {
        ui::MessageBox(this, "Communication port not opened!", "Unable...");
        return;
    }
    if (ui::MessageBox(this, "Save current value to the OneWire Device?", "", ui::MB_OKCANCEL) != ui::IDOK)
        return;
    const int module = SelectedModule();
    const int d = item<ui::ComboBox>(IDC_ONEWIRE_DEVICE)->GetCurSel();
    if (m_Port.WriteOneWire(module, d, m_Record) != CUsbPort::DONE)
        return;
    // After a successful write the device is read back, so the editor shows what the device now
    // holds.
    if (m_Port.ReadOneWire(module, d, m_Record) != CUsbPort::DONE)
        return;
    ShowRecord(true);
}
