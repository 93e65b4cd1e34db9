// The record in the editor: showing it, the edits of its fields, bytes and
// parameters, the device tabs, the date pickers and the serial-number arrows.
#include "Qiv1WireDlg.h"

#include "DecimalField.h"
#include "JulianDay.h"
#include "RecordViews.h"
#include "ResourceIds.h"

#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"

#include <ctime>

namespace {

// Ordered to match bytes OW_FUTURE+0, +1 and +2.
constexpr int FUTURE_EDITS[] = {IDC_FUTURE0, IDC_FUTURE1, IDC_FUTURE2};

// The dates the pickers let the user choose.
constexpr ui::Date FIRST_PICKABLE{1970, 1, 1};
// Applied to a picker each time it takes the focus.
constexpr ui::Date LAST_PICKABLE{2037, 1, 1};

// The local date of time value 0, which a picker shows for "no date".
ui::Date dateOfTimeZero() {
    std::time_t zero = 0;
    std::tm local{};
    // The date is local, so in zones west of UTC time value 0 falls on 31 December 1969.
    localtime_r(&zero, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace

uint8_t CQiv1WireDlg::UpdateRecordCrc(bool show) {
    // Computed from the record bytes. With show false the record is left unchanged, which
    // OnRefresh needs for its comparison.
    const uint8_t crc = ComputePageCrc(m_Record);
    if (show) {
        // The field shows the CRC the record now holds, the one a save
        // writes; a read whose CRC did not match has said so in its box.
        m_Record.bytes[OW_PAGE_CRC] = crc;
        ShowCrcField(std::to_string(crc));
    }
    return crc;
}

void CQiv1WireDlg::ShowCrcField(const std::string &text) {
    SetDlgItemText(IDC_CRC, text);
}

int CQiv1WireDlg::DateToJulianDay(const ui::Date &date) {
    // This is only a warning; the day number is still computed and returned for any year.
    if (date.year >= 2100)
        ui::MessageBox(this, "WARNING: Contact your software programmer",
                       "Formula not designed to handle years > 2099");
    return DayNumberOfDate({date.year, date.month, date.day});
}

bool CQiv1WireDlg::JulianDayToDate(int32_t dayNumber, ui::Date &date) {
    auto civil = DateOfDayNumber(dayNumber);
    // A day number with no date puts the time-zero date in the picker; ShowRecord ignores the
    // false result.
    if (!civil) {
        date = dateOfTimeZero();
        return false;
    }
    date = {civil->year, civil->month, civil->day};
    return true;
}

void CQiv1WireDlg::ShowRecord(bool alsoTab) {
    // Held at 1 so the change notifications from the SetDlgItemText calls below are ignored.
    // Otherwise OnCommonDataChange would read half-filled fields back into the record.
    m_Updating = 1;
    SetDlgItemText(IDC_ROM_ID, RomIdText(m_Record));
    SetDlgItemText(IDC_SERIAL_NUMBER, std::to_string(m_Record.SerialNumber()));
    SetDlgItemText(IDC_DEVICE_TYPE, std::to_string(m_Record.DeviceType()));
    SetDlgItemText(IDC_RECORD_VERSION, std::to_string(m_Record.RecordVersion()));
    SetDlgItemText(IDC_MFG_DATE, std::to_string(m_Record.MfgDate()));
    SetDlgItemText(IDC_MAINT_DATE, std::to_string(m_Record.MaintDate()));
    ui::Date date;
    JulianDayToDate(m_Record.MfgDate(), date);
    item<ui::DatePicker>(IDC_MFG_PICKER)->SetTime(date);
    JulianDayToDate(m_Record.MaintDate(), date);
    item<ui::DatePicker>(IDC_MAINT_PICKER)->SetTime(date);
    for (int i = 0; i < 3; ++i)
        SetDlgItemText(FUTURE_EDITS[i], std::to_string(m_Record.bytes[OW_FUTURE + static_cast<size_t>(i)]));
    for (int i = 0; i < 13; ++i)
        SetDlgItemText(BYTE_EDIT_IDS[i],
                       std::to_string(m_Record.bytes[OW_DEVICE_DATA + static_cast<size_t>(i)]));
    // Recomputes and stores the CRC each time the record is shown, so the shown record always
    // holds its own computed CRC.
    UpdateRecordCrc(true);
    // OnParameterChange passes false, so the parameter edits being typed into are not rewritten
    // under the cursor.
    if (alsoTab)
        OnDeviceTabChange();
    m_Updating = 0;
}

void CQiv1WireDlg::SelectTabOfDeviceType() {
    // The tab is chosen from the record's device type, then its fields are shown.
    item<ui::TabCtrl>(IDC_DEVICE_TAB)->SetCurSel(TabOfDeviceType(m_Record.DeviceType()));
    OnDeviceTabChange();
}

void CQiv1WireDlg::OnCommonDataChange() {
    if (m_Updating)
        return;
    // Each field is parsed from its edit's text and stored with the byte width given next to it:
    // 4, 2 or 1.
    auto field = [this](int id) { return static_cast<uint32_t>(ParseDecimalField(GetDlgItemText(id))); };
    m_Record.SetField(OW_SERIAL_NUMBER, 4, field(IDC_SERIAL_NUMBER));
    m_Record.SetField(OW_DEVICE_TYPE, 2, field(IDC_DEVICE_TYPE));
    m_Record.SetField(OW_RECORD_VERSION, 1, field(IDC_RECORD_VERSION));
    m_Record.SetField(OW_MFG_DATE, 4, field(IDC_MFG_DATE));
    m_Record.SetField(OW_MAINT_DATE, 4, field(IDC_MAINT_DATE));
    for (int i = 0; i < 3; ++i)
        m_Record.SetField(OW_FUTURE + static_cast<size_t>(i), 1, field(FUTURE_EDITS[i]));
    for (int i = 0; i < 13; ++i)
        m_Record.SetField(OW_DEVICE_DATA + static_cast<size_t>(i), 1, field(BYTE_EDIT_IDS[i]));
    // "XX" is replaced at once by UpdateRecordCrc.
    ShowCrcField("XX");
    UpdateRecordCrc(true);
    // The parameter edits are refreshed because they show bytes the common edits may have just
    // changed.
    OnDeviceTabChange();
}

void CQiv1WireDlg::OnParameterChange() {
    if (m_Updating)
        return;
    // Parameter slot i maps to field i of the current tab's view; slots past the view's size are
    // not read.
    auto view = ViewFields(item<ui::TabCtrl>(IDC_DEVICE_TAB)->GetCurSel());
    for (size_t i = 0; i < view.size(); ++i)
        m_Record.SetField(view[i].offset, view[i].width,
                          static_cast<uint32_t>(ParseDecimalField(GetDlgItemText(PARAM_EDIT_IDS[i]))));
    // Refreshes the common and byte edits and the CRC, leaving the parameter edits as typed.
    ShowRecord(false);
}

void CQiv1WireDlg::OnDeviceTabChange() {
    // Set here as well, because OnSelChange calls this directly with m_Updating at 0.
    m_Updating = 1;
    // Every slot is hidden first, so slots past this tab's field count stay hidden.
    for (int i = 0; i < 12; ++i) {
        GetDlgItem(PARAM_LABEL_IDS[i])->ShowWindow(ui::SW_HIDE);
        GetDlgItem(PARAM_EDIT_IDS[i])->ShowWindow(ui::SW_HIDE);
    }
    auto view = ViewFields(item<ui::TabCtrl>(IDC_DEVICE_TAB)->GetCurSel());
    for (size_t i = 0; i < view.size(); ++i) {
        SetDlgItemText(PARAM_LABEL_IDS[i], view[i].label);
        SetDlgItemText(PARAM_EDIT_IDS[i], std::to_string(m_Record.Field(view[i].offset, view[i].width)));
        GetDlgItem(PARAM_LABEL_IDS[i])->ShowWindow(ui::SW_SHOW);
        GetDlgItem(PARAM_EDIT_IDS[i])->ShowWindow(ui::SW_SHOW);
    }
    m_Updating = 0;
}

void CQiv1WireDlg::OnDateChange(int editId, int pickerId, size_t offset) {
    // The day number goes to the read-only edit and into the record's 4-byte field; the CRC is
    // then recomputed.
    const int dayNumber = DateToJulianDay(item<ui::DatePicker>(pickerId)->GetTime());
    SetDlgItemText(editId, std::to_string(dayNumber));
    m_Record.SetField(offset, 4, static_cast<uint32_t>(dayNumber));
    ShowCrcField("XX");
    UpdateRecordCrc(true);
}

void CQiv1WireDlg::OnDatePickerFocus(int pickerId) {
    item<ui::DatePicker>(pickerId)->SetRange(FIRST_PICKABLE, LAST_PICKABLE);
}

void CQiv1WireDlg::OnSerialNumberSpin(int delta) {
    // Held at 1 so the serial edit's change notification does not run OnCommonDataChange over
    // every field.
    m_Updating = 1;
    // Unsigned, so that stepping past either end wraps instead of overflowing.
    uint32_t number = static_cast<uint32_t>(ParseDecimalField(GetDlgItemText(IDC_SERIAL_NUMBER)));
    // A delta of -1 steps up and +1 steps down; any other delta leaves the number as it is. Down
    // stops at 0: for example, "0" with delta 1 stays 0, while "5" gives 4.
    if (delta == -1)
        ++number;
    else if (delta == 1 && number != 0)
        --number;
    // The record takes the stepped number, the one the field shows.
    m_Record.SetField(OW_SERIAL_NUMBER, 4, number);
    SetDlgItemText(IDC_SERIAL_NUMBER, std::to_string(m_Record.SerialNumber()));
    m_Updating = 0;
    // Runs after m_Updating is cleared; it only writes byte 39 and the CRC field, which has no
    // change handler.
    UpdateRecordCrc(true);
}
