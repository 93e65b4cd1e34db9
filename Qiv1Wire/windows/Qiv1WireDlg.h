// The configurator: one modal dialog in which the user picks a controller,
// a module and one of its four 1-Wire devices, reads the device's record,
// edits it field by field or byte by byte, keeps it in .owi files and
// writes it back. The identity, dates and device type are locked until the
// unlock code is given (a guard against slips, not a security measure).
#pragma once

#include "OneWireRecord.h"
#include "UsbPort.h"

#include "ui/dialog.h"
#include "ui/value_controls.h"

#include <string>

class CQiv1WireDlg : public ui::Dialog {
public:
    explicit CQiv1WireDlg(CUsbPort &port, ui::Window *parent = nullptr);

    bool OnInitDialog() override;
    void OnSysCommand(std::uint32_t id, ui::LParam lParam) override;
    void OnDestroy() override;

    const OneWireRecord &Record() const { return m_Record; }
    bool IsEditable() const { return m_Editable; }

    // The record's CRC over bytes 8..38. With `show` it is also stored in
    // byte 39 and shown in the CRC field.
    uint8_t UpdateRecordCrc(bool show);
    int DateToJulianDay(const ui::Date &date);
    // False, with `date` set to that of time value 0, when `dayNumber` has none.
    bool JulianDayToDate(int32_t dayNumber, ui::Date &date);
    void SaveRecordFile();
    void LoadRecordFile();
    void SetLastPath(const std::string &path) { m_LastPath = path; }

private:
    // Device commands.
    void FillInterfaceList();
    void OpenInterface(const std::string &path);
    void OnInterfaceChange();
    void OnRefresh();
    void OnSaveToDevice();
    int SelectedModule() const;
    void ShowModuleLines(const std::vector<std::string> &lines);

    // The record in the editor.
    void ShowRecord(bool alsoTab);
    void ClearRecord() { m_Record = {}; }
    void SelectTabOfDeviceType();
    void OnCommonDataChange();
    void OnParameterChange();
    void OnDeviceTabChange();
    void OnDateChange(int editId, int pickerId, size_t offset);
    void OnDatePickerFocus(int pickerId);
    void OnSerialNumberSpin(int delta);
    void SetCommonDataReadOnly(bool readOnly);
    void ShowCrcField(const std::string &text);

    // System menu.
    void OnAbout();
    void OnPassword();
    bool ChooseRecordFile(bool open);

    CUsbPort &m_Port;
    bool m_Editable = false;
    std::string m_LastPath;
    // 1 while the program fills fields itself (from the making of the
    // controls until the first record is shown, too), so that the change
    // handlers ignore the notifications of its own changes.
    int m_Updating = 1;
    OneWireRecord m_Record;
};
