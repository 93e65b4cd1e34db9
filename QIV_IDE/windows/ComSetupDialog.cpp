/*
 * Edits a copy (m_Edit) of a communication settings record and writes it back to the record and to
 * the saved settings only on Save. SetSettings must run before the dialog opens, because
 * OnInitDialog fills the controls from m_Edit. The mode radios enable only the controls of the
 * chosen link. ReadControls rejects out-of-range numbers and keeps the old value of any field left
 * empty. Save&Open and Test both save first, then open the link.
 */
#include "ComSetupDialog.h"

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"
#include "ui/value_controls.h"

#include <utility>

namespace {

void fillList(ui::ComboBox *list, std::initializer_list<const char *> items) {
    // Items are appended in order, so a combo's selection index is the item's position, and the
    // record stores that index (baud index 5 is "9600").
    for (const char *text : items)
        list->AddString(text);
}

} // namespace

CComSetupDialog::CComSetupDialog(ui::Window *owner, CComPort &link, std::function<void()> updatePortPane)
    : ui::Dialog(137, "Qiv Communication Setup", {248, 186}, owner), m_Link(link),
      m_UpdatePortPane(std::move(updatePortPane)) {
    add<ui::GroupBox>(-1, {7, 7, 70, 52}, "Mode");
    add<ui::RadioButton>(IDC_SERIAL, {14, 18, 58, 10}, "Serial Port", ui::Group);
    add<ui::RadioButton>(IDC_USB, {14, 30, 58, 10}, "USB");
    add<ui::RadioButton>(IDC_TCPIP, {14, 42, 58, 10}, "TCP/IP");

    // Labels are a line high (10) and wide enough for their texts.
    add<ui::GroupBox>(-1, {7, 62, 110, 58}, "Parameters");
    add<ui::Static>(-1, {12, 73, 62, 10}, "RxTimeOut (ms)");
    add<ui::Edit>(IDC_RXTIMEOUT, {76, 72, 36, 12}, "", ui::Number);
    add<ui::Static>(-1, {12, 87, 62, 10}, "TxTimeOut (ms)");
    add<ui::Edit>(IDC_TXTIMEOUT, {76, 86, 36, 12}, "", ui::Number);
    add<ui::Static>(-1, {12, 101, 64, 10}, "DefaultDeviceNum");
    add<ui::Edit>(IDC_DEVICENUM, {76, 100, 36, 12}, "", ui::Number);

    add<ui::GroupBox>(-1, {122, 7, 119, 86}, "Serial Setup");
    add<ui::Static>(-1, {127, 18, 50, 10}, "Port Number");
    add<ui::Edit>(IDC_RS232PORT, {180, 17, 55, 12}, "", ui::Number);
    add<ui::Static>(-1, {127, 32, 50, 10}, "Baud Rate");
    add<ui::ComboBox>(IDC_BAUD, {180, 31, 55, 80});
    add<ui::Static>(-1, {127, 46, 50, 10}, "Parity");
    add<ui::ComboBox>(IDC_PARITY, {180, 45, 55, 60});
    add<ui::Static>(-1, {127, 60, 50, 10}, "Stop Bits");
    add<ui::Edit>(IDC_STOPBITS, {180, 59, 55, 12}, "", ui::Number);
    add<ui::Static>(-1, {127, 74, 50, 10}, "Flow Ctrl");
    add<ui::ComboBox>(IDC_FLOWCTRL, {180, 73, 55, 60});

    add<ui::GroupBox>(-1, {122, 96, 119, 34}, "USB Setup");
    add<ui::Static>(-1, {127, 107, 50, 10}, "Port Number");
    add<ui::Edit>(IDC_USBPORT, {180, 106, 25, 12}, "", ui::Number);
    add<ui::Static>(-1, {208, 107, 30, 10}, "0=Any");
    add<ui::Static>(IDC_USB1_LABEL, {127, 119, 22, 10}, "USB1", ui::Hidden);
    add<ui::Edit>(IDC_USB1_EDIT, {150, 118, 50, 12}, "", ui::Hidden);

    add<ui::GroupBox>(-1, {7, 123, 110, 42}, "TCP/IP Setup");
    add<ui::Static>(-1, {12, 134, 44, 10}, "IP Address");
    add<ui::IpAddress>(IDC_IPADDRESS, {56, 133, 58, 12});
    add<ui::Static>(-1, {12, 149, 44, 10}, "Port Number");
    add<ui::Edit>(IDC_IPPORT, {56, 148, 40, 12}, "", ui::Number);

    add<ui::Button>(IDC_DEFAULTS, {122, 134, 56, 14}, "Defaults");
    add<ui::Button>(IDC_TEST, {185, 134, 56, 14}, "&Test");
    add<ui::Button>(IDC_SAVE, {122, 152, 56, 14}, "&Save");
    add<ui::Button>(IDC_SAVEOPEN, {185, 152, 56, 14}, "Save&&&Open");
    add<ui::Button>(ui::IDCANCEL, {185, 168, 56, 14}, "&Close", ui::DefaultButton);

    // All three mode radios go through OnModeRadio, which records the new type and updates which
    // controls are enabled.
    onCommandRange(IDC_SERIAL, IDC_TCPIP, [this](int) { OnModeRadio(); });
    onCommand(IDC_DEFAULTS, [this] { OnDefaults(); });
    onCommand(IDC_SAVE, [this] { OnSave(); });
    onCommand(IDC_SAVEOPEN, [this] { OnSaveAndOpen(); });
    onCommand(IDC_TEST, [this] { OnTest(); });
}

void CComSetupDialog::SetSettings(_IdeComStruct *target) {
    m_pTarget = target;
    m_Edit = *target;
}

bool CComSetupDialog::OnInitDialog() {
    // The dialog edits the link that is in use: it is closed while it is shown.
    m_Link.Close();
    // The lists are filled before WriteControls, so the stored indexes select existing items.
    fillList(item<ui::ComboBox>(IDC_BAUD),
             {"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    fillList(item<ui::ComboBox>(IDC_PARITY), {"NONE", "ODD", "EVEN"});
    fillList(item<ui::ComboBox>(IDC_FLOWCTRL), {"NONE", "Hardware", ""});
    WriteControls();
    OnModeRadio();
    return true;
}

void CComSetupDialog::WriteControls() {
    // Type 1, 2 and 3 map to IDC_SERIAL, IDC_USB and IDC_TCPIP (1007 to 1009); any other type
    // passes 0, and no radio ends up checked.
    int radio = m_Edit.Type >= 1 && m_Edit.Type <= 3 ? IDC_SERIAL + m_Edit.Type - 1 : 0;
    CheckRadioButton(IDC_SERIAL, IDC_TCPIP, radio);
    SetDlgItemInt(IDC_RS232PORT, m_Edit.RS232Port);
    SetDlgItemInt(IDC_STOPBITS, m_Edit.StopBits);
    SetDlgItemInt(IDC_USBPORT, m_Edit.USBPort);
    SetDlgItemInt(IDC_IPPORT, m_Edit.IPPort);
    SetDlgItemInt(IDC_RXTIMEOUT, static_cast<long>(m_Edit.RxTimeOut), false);
    SetDlgItemInt(IDC_TXTIMEOUT, static_cast<long>(m_Edit.TxTimeOut), false);
    SetDlgItemInt(IDC_DEVICENUM, m_Edit.DeviceNum);
    item<ui::ComboBox>(IDC_BAUD)->SetCurSel(m_Edit.Baud);
    item<ui::ComboBox>(IDC_PARITY)->SetCurSel(m_Edit.Parity);
    item<ui::ComboBox>(IDC_FLOWCTRL)->SetCurSel(m_Edit.FlowCtrl);
    item<ui::IpAddress>(IDC_IPADDRESS)->SetAddress(m_Edit.IPAddress);
}

void CComSetupDialog::OnModeRadio() {
    int checked = GetCheckedRadioButton(IDC_SERIAL, IDC_TCPIP);
    // With no radio checked, the type keeps its current value after the box.
    if (checked == 0)
        ui::MessageBox(this, "Error: Radio button not set!");
    else
        m_Edit.Type = static_cast<uint8_t>(checked - IDC_SERIAL + 1);
    // An unknown type leaves every control's enabled state as it was.
    if (m_Edit.Type < 1 || m_Edit.Type > 3)
        return;
    for (int id : {IDC_RS232PORT, IDC_BAUD, IDC_STOPBITS, IDC_PARITY, IDC_FLOWCTRL})
        GetDlgItem(id)->EnableWindow(m_Edit.Type == LINK_RS232);
    GetDlgItem(IDC_USBPORT)->EnableWindow(m_Edit.Type == LINK_USB);
    GetDlgItem(IDC_IPADDRESS)->EnableWindow(m_Edit.Type == LINK_TCPIP);
    GetDlgItem(IDC_IPPORT)->EnableWindow(m_Edit.Type == LINK_TCPIP);
}

bool CComSetupDialog::ReadControls() {
    // A number too large for 32 bits reads as no number at all: it is out of
    // range, not an emptied field that keeps the record's value.
    auto tooLarge = [this](int id) {
        bool translated = false;
        GetDlgItemInt(id, &translated, false);
        std::string text = GetDlgItemText(id);
        size_t first = text.find_first_not_of(" \t");
        // A field counts as too large only if it fails to parse but starts with a digit after
        // blanks; an empty field is not too large, so "99999999999" is rejected and "" is not.
        return !translated && first != std::string::npos && text[first] >= '0' && text[first] <= '9';
    };
    bool ok = false;
    long port = GetDlgItemInt(IDC_IPPORT, &ok, false);
    // "70000" parses but exceeds 65535 and is rejected; a parse failure is caught by tooLarge
    // instead.
    if ((ok && (port < 0 || port > 65535)) || tooLarge(IDC_IPPORT)) {
        ui::MessageBox(this, "Port Number must lie in 0 to 65535.", "TCP/IP Setup", ui::MB_OK);
        return false;
    }
    // Both timeouts are checked before any field is assigned, so a rejected value leaves m_Edit
    // unchanged.
    for (auto [id, field] :
         {std::pair{IDC_RXTIMEOUT, "RxTimeOut (ms)"}, std::pair{IDC_TXTIMEOUT, "TxTimeOut (ms)"}})
        if (tooLarge(id)) {
            ui::MessageBox(this, std::string(field) + " must lie in 0 to 4294967295.", "Parameters",
                           ui::MB_OK);
            return false;
        }
    // An emptied field keeps the value the record had (the record is packed:
    // its fields are assigned, never bound to references).
    auto number = [this](int id, long current) {
        bool translated = false;
        long v = GetDlgItemInt(id, &translated, false);
        return translated ? v : current;
    };
    // Each value is narrowed by the cast to its field's width, so out-of-range values in fields
    // other than the IP port and timeouts are not rejected.
    m_Edit.RS232Port = static_cast<uint8_t>(number(IDC_RS232PORT, m_Edit.RS232Port));
    m_Edit.StopBits = static_cast<uint8_t>(number(IDC_STOPBITS, m_Edit.StopBits));
    m_Edit.USBPort = static_cast<uint8_t>(number(IDC_USBPORT, m_Edit.USBPort));
    m_Edit.IPPort = static_cast<uint16_t>(number(IDC_IPPORT, m_Edit.IPPort));
    m_Edit.RxTimeOut = static_cast<uint32_t>(number(IDC_RXTIMEOUT, m_Edit.RxTimeOut));
    m_Edit.TxTimeOut = static_cast<uint32_t>(number(IDC_TXTIMEOUT, m_Edit.TxTimeOut));
    m_Edit.DeviceNum = static_cast<uint8_t>(number(IDC_DEVICENUM, m_Edit.DeviceNum));
    auto index = [this](int id, uint8_t &field) {
        // A combo with no selection (-1) leaves its field unchanged.
        int sel = item<ui::ComboBox>(id)->GetCurSel();
        if (sel >= 0)
            field = static_cast<uint8_t>(sel);
    };
    index(IDC_BAUD, m_Edit.Baud);
    index(IDC_PARITY, m_Edit.Parity);
    index(IDC_FLOWCTRL, m_Edit.FlowCtrl);
    // The address is seeded with the record's value before the control is read.
    uint32_t address = m_Edit.IPAddress;
    item<ui::IpAddress>(IDC_IPADDRESS)->GetAddress(address);
    m_Edit.IPAddress = address;
    return true;
}

void CComSetupDialog::OnDefaults() {
    if (ui::MessageBox(this, "Factory default values will be set.\rContinue?", "", ui::MB_YESNO) != ui::IDYES)
        return;
    m_Link.SetDefaults();
    // Points the dialog at the link's own settings, so a later Save writes back there, and reloads
    // the copy from the defaults.
    SetSettings(&m_Link.m_Settings);
    WriteControls();
    OnModeRadio();
}

bool CComSetupDialog::OnSave() {
    if (!GetData())
        return false;
    // Saves to storage before updating the live record.
    SaveIdeComSettings(m_Edit);
    // The live record takes the values also when the key could not be written.
    *m_pTarget = m_Edit;
    return true;
}

int CComSetupDialog::OpenLink() {
    ui::WaitCursor busy; // a TCP/IP login may take its time
    return m_Link.Open();
}

void CComSetupDialog::OnSaveAndOpen() {
    if (!OnSave())
        return;
    int opened = OpenLink();
    // The port pane is refreshed whether or not the open succeeded.
    if (m_UpdatePortPane)
        m_UpdatePortPane();
    if (!opened)
        ui::MessageBox(this, m_Link.OpenFailure(), "Save&Open", ui::MB_OK);
    // The dialog's result is the open result: 1 if opened, 0 if failed.
    EndDialog(opened);
}

void CComSetupDialog::OnTest() {
    if (!OnSave())
        return;
    if (OpenLink()) {
        ui::MessageBox(this, "Com Connection Ok.", "Testing...", ui::MB_OK);
        // The link is closed again after a successful test, because it stays closed while this
        // dialog is shown.
        m_Link.Close();
    } else {
        ui::MessageBox(this, m_Link.OpenFailure(), "Testing...", ui::MB_OK);
    }
}
