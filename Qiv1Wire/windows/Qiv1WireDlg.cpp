// The dialog's layout, start-up, system menu, record files and the lock.
#include "Qiv1WireDlg.h"

#include "AboutDlg.h"
#include "PasswordDlg.h"
#include "RecordFile.h"
#include "RecordViews.h"
#include "ResourceIds.h"

#include "ui/controls.h"
#include "ui/file_dialog.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/resources.h"

namespace {

// Description and pattern pairs separated by '|', with '||' ending the list.
constexpr const char *RECORD_FILTER = "OneWire Files (*.owi)|*.owi|All Files (*.*)|*.*||";
// Locked until the unlock code is accepted; their edits feed OnCommonDataChange.
constexpr int PROTECTED_EDITS[] = {IDC_SERIAL_NUMBER, IDC_DEVICE_TYPE, IDC_RECORD_VERSION,
                                   IDC_FUTURE0,       IDC_FUTURE1,     IDC_FUTURE2};
// These are disabled while locked rather than made read-only.
constexpr int PROTECTED_CONTROLS[] = {IDC_MFG_PICKER, IDC_MAINT_PICKER, IDC_SERIAL_SPIN};

// The file name part of a path, for the file dialogs' initial name.
std::string fileNameOf(const std::string &path) {
    // Only '/' counts as a separator; a path without one is returned whole.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Lays out every control in dialog units and binds the handlers; nothing is filled yet. Because
// m_Updating starts at 1, notifications raised while the controls are made are ignored.
CQiv1WireDlg::CQiv1WireDlg(CUsbPort &port, ui::Window *parent)
    : ui::Dialog(IDD_QIV1WIRE_DIALOG, "QIV 1 Wire Interface - V1.7  2/11/2010", {320, 303}, parent),
      m_Port(port) {
    // Controller, module and device.
    add<ui::Static>(-1, {7, 9, 56, 10}, "Interface");
    // Sorted by text, so FillInterfaceList must look up the opened path's position rather than
    // assume index 0.
    add<ui::ComboBox>(IDC_INTERFACE, {66, 7, 247, 100}, "", ui::Sort);
    add<ui::Static>(-1, {7, 26, 56, 10}, "Module");
    // Also sorted; ShowModuleLines' choice of index 1 is by this sorted order.
    add<ui::ComboBox>(IDC_MODULE, {66, 24, 100, 120}, "", ui::Sort);
    add<ui::Static>(-1, {174, 26, 60, 10}, "1 Wire Device");
    add<ui::ComboBox>(IDC_ONEWIRE_DEVICE, {236, 24, 77, 80});

    // The record's common part.
    add<ui::Static>(-1, {7, 45, 56, 10}, "Rom Serial Num");
    add<ui::Edit>(IDC_ROM_ID, {66, 43, 247, 12}, "", ui::ReadOnly);
    add<ui::Static>(-1, {7, 62, 56, 10}, "Serial Number");
    add<ui::Edit>(IDC_SERIAL_NUMBER, {66, 60, 70, 12}, "", ui::Number);
    // Its arrows go to OnSerialNumberSpin, not through the edit's change handler.
    add<ui::SpinButton>(IDC_SERIAL_SPIN, {136, 60, 10, 12});
    add<ui::Static>(-1, {174, 62, 60, 10}, "DeviceType");
    add<ui::Edit>(IDC_DEVICE_TYPE, {236, 60, 40, 12}, "", ui::Number);
    add<ui::Static>(-1, {7, 79, 56, 10}, "Record Version");
    add<ui::Edit>(IDC_RECORD_VERSION, {66, 77, 40, 12}, "", ui::Number);
    add<ui::Static>(-1, {174, 79, 60, 10}, "Future");
    add<ui::Edit>(IDC_FUTURE0, {236, 77, 24, 12}, "", ui::Number);
    add<ui::Edit>(IDC_FUTURE1, {262, 77, 24, 12}, "", ui::Number);
    add<ui::Edit>(IDC_FUTURE2, {288, 77, 25, 12}, "", ui::Number);
    add<ui::Static>(-1, {7, 96, 56, 10}, "Mfg Date");
    add<ui::Edit>(IDC_MFG_DATE, {66, 94, 50, 12}, "", ui::ReadOnly);
    add<ui::DatePicker>(IDC_MFG_PICKER, {120, 94, 80, 12});
    add<ui::Static>(-1, {7, 113, 56, 10}, "Maint Date");
    add<ui::Edit>(IDC_MAINT_DATE, {66, 111, 50, 12}, "", ui::ReadOnly);
    add<ui::DatePicker>(IDC_MAINT_PICKER, {120, 111, 80, 12});
    add<ui::Static>(-1, {236, 96, 30, 10}, "CRC");
    add<ui::Edit>(IDC_CRC, {268, 94, 45, 12}, "", ui::ReadOnly);

    // The device data byte by byte, in two rows.
    for (int i = 0; i < 13; ++i) {
        // Rows of seven: i=0..6 fill row 0 and i=7..12 row 1. For example, i=9 gives row 1, column
        // 2, x=95 and y=155; its label is Byte35.
        const int row = i / 7, column = i % 7;
        const int x = 7 + column * 44, y = 130 + row * 25;
        add<ui::Static>(-1, {x, y, 40, 10}, "Byte" + std::to_string(26 + i));
        add<ui::Edit>(BYTE_EDIT_IDS[i], {x, y + 10, 40, 12}, "", ui::Number);
    }

    // The tabs and the parameter fields they label.
    add<ui::TabCtrl>(IDC_DEVICE_TAB, {7, 182, 306, 14});
    for (int i = 0; i < 12; ++i) {
        // Two columns of six, 156 units apart. For example, i=8 gives x=163 and y=227. All slots
        // start hidden until OnDeviceTabChange shows the ones the current tab uses.
        const int x = 7 + (i / 6) * 156, y = 199 + (i % 6) * 14;
        add<ui::Static>(PARAM_LABEL_IDS[i], {x + 4, y + 2, 78, 10}, "Par" + std::to_string(i + 1),
                        ui::Hidden);
        add<ui::Edit>(PARAM_EDIT_IDS[i], {x + 84, y, 60, 12}, "", ui::Number | ui::Hidden);
    }

    add<ui::Button>(IDC_REFRESH, {7, 284, 60, 14}, "&Refresh");
    add<ui::Button>(IDC_SAVE_DEVICE, {73, 284, 60, 14}, "&Save");
    add<ui::Button>(ui::IDCANCEL, {253, 284, 60, 14}, "&Cancel");

    onNotify(IDC_DEVICE_TAB, ui::Notify::SelChange, [this] { OnDeviceTabChange(); });
    onCommand(IDC_REFRESH, [this] { OnRefresh(); });
    onCommand(IDC_SAVE_DEVICE, [this] { OnSaveToDevice(); });
    onNotify(IDC_INTERFACE, ui::Notify::SelChange, [this] { OnInterfaceChange(); });
    // Protected edits and byte edits share one handler that re-reads the whole common part. The
    // date edits are read-only and have no change handler: they change only through OnDateChange.
    for (int id : PROTECTED_EDITS)
        onNotify(id, ui::Notify::Changed, [this] { OnCommonDataChange(); });
    for (int id : BYTE_EDIT_IDS)
        onNotify(id, ui::Notify::Changed, [this] { OnCommonDataChange(); });
    for (int id : PARAM_EDIT_IDS)
        onNotify(id, ui::Notify::Changed, [this] { OnParameterChange(); });
    // Each picker writes its day number to its own 4-byte field at the given offset.
    onNotify(IDC_MFG_PICKER, ui::Notify::DateChange,
             [this] { OnDateChange(IDC_MFG_DATE, IDC_MFG_PICKER, OW_MFG_DATE); });
    onNotify(IDC_MAINT_PICKER, ui::Notify::DateChange,
             [this] { OnDateChange(IDC_MAINT_DATE, IDC_MAINT_PICKER, OW_MAINT_DATE); });
    // The range is applied again each time a picker takes the focus.
    onNotify(IDC_MFG_PICKER, ui::Notify::SetFocus, [this] { OnDatePickerFocus(IDC_MFG_PICKER); });
    onNotify(IDC_MAINT_PICKER, ui::Notify::SetFocus, [this] { OnDatePickerFocus(IDC_MAINT_PICKER); });
    onNotifyInfo(IDC_SERIAL_SPIN, ui::Notify::DeltaPos,
                 [this](const ui::Notification &n) { OnSerialNumberSpin(n.delta); });
}

// The order matters. The port's box hook is set before FillInterfaceList, so open errors appear as
// boxes. The tabs and device names are filled before ShowRecord, which reads the current tab. The
// lock is set before the first record is shown.
bool CQiv1WireDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Until OnDestroy removes it, the port's messages appear as boxes owned by this dialog.
    m_Port.SetMessageBox([this](const std::string &text, const std::string &caption, BoxButtons buttons,
                                BoxIcon icon) { return ui::ShowBox(this, text, caption, buttons, icon); });
    std::string about = ui::LoadString(IDS_ABOUTBOX);
    // The system-menu entries are added only when the About string is registered.
    if (!about.empty()) {
        ui::Menu entries;
        entries.separator();
        entries.item(IDM_ABOUTBOX, about);
        entries.item(IDM_PASSWORD, "&Password");
        entries.separator();
        entries.item(IDM_OPEN, "&Open");
        entries.item(IDM_SAVE, "&Save");
        appendSystemMenu(entries);
    }
    SetIcon(IDR_MAINFRAME);

    auto *tabs = item<ui::TabCtrl>(IDC_DEVICE_TAB);
    for (int tab = 0; tab < DEVICE_TAB_COUNT; ++tab)
        tabs->InsertItem(tab, TabCaption(tab));
    auto *devices = item<ui::ComboBox>(IDC_ONEWIRE_DEVICE);
    for (const char *name : {"1 - PRIMARY", "2 - SECONDARY", "3 - TERTIARY", "4 - QUATERNARY"})
        devices->AddString(name);
    devices->SetCurSel(0);
    // The dialog always starts locked.
    SetCommonDataReadOnly(true);
    m_LastPath.clear();
    FillInterfaceList();
    ClearRecord();
    ShowRecord(true);
    return true;
}

void CQiv1WireDlg::OnDestroy() {
    m_Port.Close();
    // The port outlives the dialog: its boxes must not come to a dialog
    // that is gone.
    m_Port.SetMessageBox(nullptr);
    ui::Dialog::OnDestroy();
}

void CQiv1WireDlg::OnSysCommand(std::uint32_t id, ui::LParam lParam) {
    // The low four bits are masked off, so an IDM value with any of those bits set would never
    // match its case.
    switch (id & 0xFFF0) {
    case IDM_ABOUTBOX:
        OnAbout();
        break;
    case IDM_SAVE:
        // If the file choice is cancelled, nothing is written and m_LastPath stays as it was.
        if (ChooseRecordFile(false))
            SaveRecordFile();
        break;
    case IDM_PASSWORD:
        OnPassword();
        break;
    case IDM_OPEN:
        if (ChooseRecordFile(true))
            LoadRecordFile();
        break;
    default:
        ui::Dialog::OnSysCommand(id, lParam);
        break;
    }
}

void CQiv1WireDlg::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CQiv1WireDlg::OnPassword() {
    CPasswordDlg password(this);
    // Any result but ACCEPTED, including Cancel, locks. Opening the password box and cancelling
    // therefore relocks an unlocked editor.
    SetCommonDataReadOnly(password.DoModal() != CPasswordDlg::ACCEPTED);
}

bool CQiv1WireDlg::ChooseRecordFile(bool open) {
    // The initial name is the file name part of the last path; "owi" is the default extension.
    ui::FileDialog dialog(open, "owi", fileNameOf(m_LastPath), RECORD_FILTER, this);
    if (!open)
        dialog.setTitle("Save As");
    if (dialog.DoModal() != ui::IDOK)
        return false;
    // Set only when the user confirms; SaveRecordFile and LoadRecordFile both use this path.
    m_LastPath = dialog.GetPathName();
    return true;
}

void CQiv1WireDlg::SaveRecordFile() {
    // Writes the record as it stands; its CRC byte is whatever the last UpdateRecordCrc(true)
    // stored.
    if (!WriteRecordFile(m_LastPath, m_Record))
        ui::MessageBox(this, "Failed to save file", "Error:");
}

void CQiv1WireDlg::LoadRecordFile() {
    OneWireRecord file;
    if (std::string reason; !ReadRecordFile(m_LastPath, file, reason)) {
        ui::MessageBox(this, "Failed to read file: " + reason, "Error:");
        return;
    }
    // While locked, the identity, dates and device type in the editor stay.
    const size_t from = m_Editable ? size_t{0} : size_t{OW_DEVICE_DATA};
    std::copy(file.bytes.begin() + static_cast<std::ptrdiff_t>(from), file.bytes.end(),
              m_Record.bytes.begin() + static_cast<std::ptrdiff_t>(from));
    ShowRecord(true);
    SelectTabOfDeviceType();
}

void CQiv1WireDlg::SetCommonDataReadOnly(bool readOnly) {
    // LoadRecordFile reads this to decide how much of a loaded file to copy.
    m_Editable = !readOnly;
    for (int id : PROTECTED_EDITS)
        item<ui::Edit>(id)->SetReadOnly(readOnly);
    for (int id : PROTECTED_CONTROLS)
        GetDlgItem(id)->EnableWindow(!readOnly);
}
