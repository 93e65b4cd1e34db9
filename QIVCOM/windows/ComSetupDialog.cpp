/*
 * Builds the communication setup dialog in code and moves the link settings between CQivCom and
 * the controls through a private copy. OnInitDialog fills the lists and tips, copies
 * m_Com.m_Settings into m_Copy, writes the controls and enables the group of the checked mode.
 * Edits stay in m_Copy until Save reads the controls back and stores it. Test and Save&Open save
 * first and then open the link, and both are refused while a firmware transfer runs. Fields are
 * reached by name through SettingsFields, so the tables here only pair control ids with names.
 */
#include "ComSetupDialog.h"

#include "ComSetupTexts.h"
#include "DecimalText.h"
#include "LibraryIcon.h"
#include "SetupSettings.h"
#include "core/QivCom.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"
#include "ui/text_codec.h"
#include "ui/value_controls.h"
#include "version/OpenFailure.h"

#include <QWidget>
#include <cstring>

namespace {

// Control ids, also used by OnToolTipNotify as the ids of the tip strings.
enum : int {
    IDC_DEFAULTS = 1000,
    IDC_TEST = 1001,
    IDC_MODE_SERIAL = 1002,
    IDC_MODE_USB = 1003,
    IDC_MODE_TCPIP = 1004,
    IDC_SAVE_OPEN = 1005,
    IDC_SAVE = 1006,
    IDC_RS232_PORT = 1008,
    IDC_BAUD = 1009,
    IDC_STOP_BITS = 1010,
    IDC_PARITY = 1011,
    IDC_FLOW_CTRL = 1012,
    IDC_USB_PORT = 1013,
    IDC_IP_ADDRESS = 1014,
    IDC_IP_PORT = 1015,
    IDC_RX_TIMEOUT = 1016,
    IDC_UPDATE_TIMER = 1017,
    IDC_TX_TIMEOUT = 1018,
    IDC_SHOW_TRANSACTIONS = 2014,
    IDC_FIRMWARE_DOWNLOAD = 2015,
    IDC_AUTO_DETECT_LABEL = 2016,
    IDC_AUTO_DETECT = 2017,
    IDC_TRAY_LABEL = 2018,
    IDC_TRAY = 2019,
    IDC_HELP = 2020,
    IDC_FIRMWARE_UPLOAD = 2021,
};

constexpr int SETUP_DIALOG_RESOURCE = 1007;
constexpr int MAX_EDIT_TEXT = 1024;

// The controls that hold a field: edits as decimal text, lists by index.
struct FieldControl {
    int id;
    const char *field;
};
// Values are shown and read as decimal text; each id pairs with the SettingsFields entry of that
// name.
constexpr FieldControl EditFields[] = {
    {IDC_RS232_PORT, "RS232Port"},     {IDC_STOP_BITS, "StopBits"},   {IDC_USB_PORT, "USBPort"},
    {IDC_IP_PORT, "IPPort"},           {IDC_RX_TIMEOUT, "RxTimeOut"}, {IDC_TX_TIMEOUT, "TxTimeOut"},
    {IDC_UPDATE_TIMER, "UpdateTimer"},
};
// The stored value is the list index, so the item order in BaudItems, ParityItems and
// FlowCtrlItems fixes what each stored number means.
constexpr FieldControl ListFields[] = {
    {IDC_BAUD, "Baud"}, {IDC_PARITY, "Parity"}, {IDC_FLOW_CTRL, "FlowCtrl"}};

// An exact, case-sensitive match, looked up again on every read and write of a control.
const QivComField &Field(const char *name) {
    for (const QivComField &field : SettingsFields)
        if (std::strcmp(field.name, name) == 0)
            return field;
    return SettingsFields[0]; // unreachable: every name above is in the table
}

} // namespace

CComSetupDialog::CComSetupDialog(CQivCom &com)
    : ui::Dialog(SETUP_DIALOG_RESOURCE, "QIV DLL Communication Setup ", {352, 206}), m_Com(com) {
    AddControls();
    // All three radios land here; OnModeRadio reads which one is checked rather than taking the
    // id.
    onCommandRange(IDC_MODE_SERIAL, IDC_MODE_TCPIP, [this](int) { OnModeRadio(); });
    onCommand(IDC_DEFAULTS, [this] { OnDefaults(); });
    onCommand(IDC_TEST, [this] { OnTest(); });
    onCommand(IDC_SAVE, [this] { OnSave(); });
    onCommand(IDC_SAVE_OPEN, [this] { OnSaveAndOpen(); });
    onCommand(IDC_SHOW_TRANSACTIONS, [this] { OnShowTransactionsWindow(); });
    onCommand(IDC_FIRMWARE_DOWNLOAD, [this] { OnFirmwareDownload(); });
    onCommand(IDC_FIRMWARE_UPLOAD, [this] { OnFirmwareUpload(); });
    onCommand(IDC_HELP, [this] { OnHelp(); });
    onCommand(IDC_TRAY, [this] { OnShowSystemTrayIcon(); });
    // The dialog has no OK button: Enter must not end it as if the link had opened.
    onCommand(ui::IDOK, [] {});
}

// The Serial radio's Group style starts the radio group and the USB box's ends it, so the three
// mode radios form one group.
void CComSetupDialog::AddControls() {
    using namespace ui;
    add<GroupBox>(-1, {7, 4, 100, 52}, "Mode");
    add<RadioButton>(IDC_MODE_SERIAL, {14, 16, 84, 10}, "Serial Port", Group);
    add<RadioButton>(IDC_MODE_USB, {14, 28, 84, 10}, "USB");
    add<RadioButton>(IDC_MODE_TCPIP, {14, 40, 84, 10}, "TCP/IP");

    add<GroupBox>(-1, {7, 60, 100, 42}, "USB Setup", Group);
    add<Static>(-1, {14, 74, 50, 8}, "Port Number");
    add<Edit>(IDC_USB_PORT, {66, 72, 34, 12});
    add<Static>(-1, {14, 88, 50, 8}, "0=Any");

    add<GroupBox>(-1, {7, 106, 100, 52}, "TCP/IP Setup");
    add<IpAddress>(IDC_IP_ADDRESS, {14, 119, 86, 12});
    add<Static>(-1, {14, 139, 50, 8}, "Port Number");
    add<Edit>(IDC_IP_PORT, {66, 137, 34, 12});

    add<GroupBox>(-1, {112, 4, 124, 92}, "RS232 Setup");
    add<Static>(-1, {119, 18, 54, 8}, "Port Number");
    add<Edit>(IDC_RS232_PORT, {175, 16, 54, 12});
    add<Static>(-1, {119, 33, 54, 8}, "Baud Rate");
    add<ComboBox>(IDC_BAUD, {175, 31, 54, 100});
    add<Static>(-1, {119, 48, 54, 8}, "Parity");
    add<ComboBox>(IDC_PARITY, {175, 46, 54, 60});
    add<Static>(-1, {119, 63, 54, 8}, "Stop Bits");
    add<Edit>(IDC_STOP_BITS, {175, 61, 54, 12});
    add<Static>(-1, {119, 78, 54, 8}, "Flow Ctrl");
    add<ComboBox>(IDC_FLOW_CTRL, {175, 76, 54, 60});

    add<GroupBox>(-1, {112, 100, 124, 100}, "Parameters");
    add<Static>(-1, {119, 114, 64, 8}, "RxTimeOut (ms)");
    add<Edit>(IDC_RX_TIMEOUT, {185, 112, 44, 12});
    add<Static>(-1, {119, 129, 64, 8}, "TxTimeOut (ms)");
    add<Edit>(IDC_TX_TIMEOUT, {185, 127, 44, 12});
    add<Static>(-1, {119, 144, 64, 8}, "UpdateTimer(ms)");
    add<Edit>(IDC_UPDATE_TIMER, {185, 142, 44, 12});
    add<CheckBox>(IDC_AUTO_DETECT, {119, 160, 10, 10});
    add<Static>(IDC_AUTO_DETECT_LABEL, {131, 161, 100, 8}, "AutoDetectInterface");
    add<CheckBox>(IDC_TRAY, {119, 176, 10, 10});
    add<Static>(IDC_TRAY_LABEL, {131, 177, 100, 8}, "ShowSystemTrayIcon");

    add<Button>(IDC_DEFAULTS, {243, 7, 102, 14}, "Defaults");
    add<Button>(IDC_TEST, {243, 25, 102, 14}, "&Test");
    add<Button>(IDC_SAVE, {243, 43, 102, 14}, "&Save");
    // A doubled ampersand shows a literal one and &O underlines O, giving the label Save&Open.
    add<Button>(IDC_SAVE_OPEN, {243, 61, 102, 14}, "Save&&&Open");
    add<Button>(ui::IDCANCEL, {243, 79, 102, 14}, "&Close");

    add<GroupBox>(-1, {241, 100, 106, 100}, "Utilities");
    add<Button>(IDC_SHOW_TRANSACTIONS, {244, 114, 100, 14}, "ShowTransactionsWindow");
    add<Button>(IDC_FIRMWARE_DOWNLOAD, {244, 134, 100, 14}, "FirmwareDownload");
    add<Button>(IDC_FIRMWARE_UPLOAD, {244, 154, 100, 14}, "FirmwareUpload");
    add<Button>(IDC_HELP, {244, 174, 100, 14}, "Help");
}

// The lists are filled before WriteControls so SetCurSel has items to select, and OnModeRadio
// follows it because it reads the radio that WriteControls checked.
bool CComSetupDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetIcon(QIV_ICON);
    RegisterSetupToolTips();
    // Parity and flow control have three items each; the baud list takes BAUD_ITEM_COUNT.
    for (const auto &[id, items, count] :
         {std::tuple{IDC_BAUD, BaudItems, BAUD_ITEM_COUNT}, std::tuple{IDC_PARITY, ParityItems, 3},
          std::tuple{IDC_FLOW_CTRL, FlowCtrlItems, 3}}) {
        auto *list = item<ui::ComboBox>(id);
        for (int i = 0; i < count; ++i)
            list->AddString(items[i]);
    }
    // Only these seven controls get a tip, each the string resource under its own id.
    for (int id : {IDC_DEFAULTS, IDC_TEST, IDC_SAVE_OPEN, IDC_SAVE, IDC_SHOW_TRANSACTIONS,
                   IDC_AUTO_DETECT_LABEL, IDC_AUTO_DETECT})
        if (ui::Control *control = GetDlgItem(id); control && control->widget())
            control->widget()->setToolTip(ui::fromBytes(OnToolTipNotify(id)));
    SetSettings(&m_Com.m_Settings);
    WriteControls();
    OnModeRadio();
    return true;
}

// Each call replaces the copy, dropping edits not yet saved.
void CComSetupDialog::SetSettings(_QivComStruct *live) {
    m_pLive = live;
    m_Copy = *live;
}

void CComSetupDialog::WriteControls() {
    // Types 1 to 3 map to ids 1002 to 1004, so type 2 checks USB; any other type passes 0, which
    // matches no radio.
    int radio = m_Copy.Type >= 1 && m_Copy.Type <= 3 ? IDC_MODE_SERIAL + m_Copy.Type - 1 : 0;
    CheckRadioButton(IDC_MODE_SERIAL, IDC_MODE_TCPIP, radio);
    for (const FieldControl &edit : EditFields)
        SetDlgItemInt(edit.id, static_cast<int32_t>(GetField(m_Copy, Field(edit.field))), true);
    for (const FieldControl &list : ListFields)
        item<ui::ComboBox>(list.id)->SetCurSel(static_cast<int>(GetField(m_Copy, Field(list.field))));
    item<ui::IpAddress>(IDC_IP_ADDRESS)->SetAddress(m_Copy.IPAddress);
    CheckDlgButton(IDC_AUTO_DETECT, m_Copy.AutoDetect ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    CheckDlgButton(IDC_TRAY, m_Copy.SysTrayIcon ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

void CComSetupDialog::ReadControls() {
    for (const FieldControl &edit : EditFields) {
        // Text that is not a number leaves the field as it was.
        if (auto value = ParseDecimal(GetDlgItemText(edit.id, MAX_EDIT_TEXT + 1)))
            SetField(m_Copy, Field(edit.field), static_cast<uint32_t>(*value));
    }
    // A list without a selection (a stored index beyond its items) keeps its value.
    for (const FieldControl &list : ListFields)
        if (int index = item<ui::ComboBox>(list.id)->GetCurSel(); index != ui::CB_ERR)
            SetField(m_Copy, Field(list.field), static_cast<uint32_t>(index));
    // The address is read whatever the mode, as are the disabled serial and USB edits above.
    item<ui::IpAddress>(IDC_IP_ADDRESS)->GetAddress(m_Copy.IPAddress);
    m_Copy.AutoDetect = IsDlgButtonChecked(IDC_AUTO_DETECT) == ui::BST_CHECKED ? 1 : 0;
    m_Copy.SysTrayIcon = IsDlgButtonChecked(IDC_TRAY) == ui::BST_CHECKED ? 1 : 0;
}

// Always returns 0; the call's work is the read into m_Copy.
int CComSetupDialog::GetData() {
    ReadControls();
    return 0;
}

void CComSetupDialog::OnModeRadio() {
    int radio = GetCheckedRadioButton(IDC_MODE_SERIAL, IDC_MODE_TCPIP);
    if (radio == 0) {
        ui::MessageBox(this, "Error: Radio button not set!");
        return;
    }
    // Ids map back to types by offset: 1004 gives 3, TCP/IP. Each group's controls are enabled
    // only for its own type, so the USB port edit is enabled only for 2.
    m_Copy.Type = static_cast<uint8_t>(radio - IDC_MODE_SERIAL + 1);
    for (int id : {IDC_RS232_PORT, IDC_BAUD, IDC_STOP_BITS, IDC_PARITY, IDC_FLOW_CTRL})
        GetDlgItem(id)->EnableWindow(m_Copy.Type == 1);
    GetDlgItem(IDC_USB_PORT)->EnableWindow(m_Copy.Type == 2);
    for (int id : {IDC_IP_ADDRESS, IDC_IP_PORT})
        GetDlgItem(id)->EnableWindow(m_Copy.Type == 3);
}

void CComSetupDialog::OnDefaults() {
    if (ui::MessageBox(this, "Factory default values will be set.\rContinue?", {}, ui::MB_YESNO) != ui::IDYES)
        return;
    // The defaults go straight into the live m_Settings, not the copy, and the copy is then
    // retaken, so unsaved edits are lost.
    m_Com.SetDefaults();
    SetSettings(&m_Com.m_Settings);
    WriteControls();
    OnModeRadio();
}

void CComSetupDialog::OnSave() {
    // Reads the controls into m_Copy before storing it, so the stored record is what the dialog
    // shows.
    GetData();
    SaveSetupSettings(m_Com, m_Copy);
}

// Only a running transfer refuses; the box tells the user why, and the caller returns.
bool CComSetupDialog::RefuseDuringTransfer() {
    if (!m_Com.m_TransferRunning)
        return false;
    ui::MessageBox(this, "A firmware transfer is running.\rTry again when it has ended.");
    return true;
}

void CComSetupDialog::OnSaveAndOpen() {
    if (RefuseDuringTransfer())
        return;
    // Keeps the busy cursor until the method returns, across both the save and the open.
    ui::WaitCursor wait;
    OnSave();
    // The dialog ends with the open's result even when the open failed.
    EndDialog(m_Com.Open());
}

void CComSetupDialog::OnTest() {
    if (RefuseDuringTransfer())
        return;
    OnSave();
    if (!m_Com.Open()) {
        // The text uses the type, link name and error that the failed Open left in CQivCom.
        ui::MessageBox(this, OpenFailureText(m_Com.m_Settings.Type, m_Com.m_OpenLink, m_Com.m_OpenError),
                       "Testing...");
        return;
    }
    ui::MessageBox(this, "Com Connection Ok.", "Testing...");
    // A good test closes the link again.
    m_Com.Close();
}

void CComSetupDialog::OnShowSystemTrayIcon() {
    QivComHost *host = m_Com.Host();
    // Once the library has closed, the frame that carries the icon is gone.
    if (!host || !host->HasFrame() || RefuseDuringTransfer())
        return;
    // Unchecked passes 0; checked passes 1 when the link is open and -1 otherwise. The box is not
    // stored here: SysTrayIcon changes only when the controls are next read.
    if (IsDlgButtonChecked(IDC_TRAY) != ui::BST_CHECKED)
        host->SetTrayIcon(0);
    else
        host->SetTrayIcon(m_Com.IsOpen() ? 1 : -1);
}

void CComSetupDialog::OnShowTransactionsWindow() {
    m_Com.Debug(-1);
}

void CComSetupDialog::OnFirmwareDownload() {
    m_Com.ShowDownLoad();
}

void CComSetupDialog::OnFirmwareUpload() {
    m_Com.ShowUpLoad();
}

void CComSetupDialog::OnHelp() {
    ui::MessageBox(this, SetupHelpText, "Setup Help", ui::MB_ICONQUESTION);
}

std::string CComSetupDialog::OnToolTipNotify(int id) const {
    return ui::LoadString(id);
}
