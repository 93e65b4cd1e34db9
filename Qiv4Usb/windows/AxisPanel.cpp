/*
 * Drives one axis's controls in the shared dialog through the USB port. The axis-1 control ids are
 * offset by the id base, so one class serves each axis. Attach must come first, because every
 * other method uses the dialog and port pointers it stores. A scan feeds FillModuleList, the
 * module list's selection feeds SetModule, and the dialog's polls call UpdateBusy, UpdateStatus
 * and LoopStep. A failed read closes the port and returns zeros, so each port call is followed by
 * an IsOpen check. That check keeps such zeros from reaching the fields or the m_*Read strings,
 * which hold the last values the controller confirmed.
 */
#include "AxisPanel.h"

#include "PanelValues.h"
#include "ResourceIds.h"
#include "UsbPort.h"

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The controls that follow the binding: enabled while a module is bound.
constexpr int kBoundControls[] = {IDC_SPEED, IDC_ACCEL, IDC_POSITION, IDC_POSA, IDC_POSB,
                                  IDC_BUSY,  IDC_CW,    IDC_CCW,      IDC_LOOP};

} // namespace

// Stores the dialog and port without owning them; both must outlive the panel.
void CAxisPanel::Attach(ui::Dialog &dialog, CUsbPort &port, int idBase) {
    m_Dialog = &dialog;
    m_Port = &port;
    m_IdBase = idBase;
}

void CAxisPanel::SetModule(int a) {
    m_Module = a;
    // A loop running on the previous module does not carry over to the new binding.
    m_LoopState = 0;
    // Binding needs an open port as well as a nonzero module. Selecting a module while the link is
    // down leaves the axis unbound.
    const bool bound = a != 0 && m_Port->IsOpen();
    if (!bound) {
        // The list shows the binding: an unbound axis is "0 OFF" again.
        m_Dialog->item<ui::ComboBox>(Id(IDC_MODULE))->SetCurSel(0);
        m_Dialog->SetDlgItemText(Id(IDC_LOOP), "Loop");
        m_Dialog->CheckDlgButton(Id(IDC_LOOP), ui::BST_UNCHECKED);
        // A speed typed and then lost with the link was never set: the
        // dimmed fields keep only what was read.
        ShowLastRead();
    }
    // The controls in kBoundControls are enabled exactly when the axis is bound.
    for (int id : kBoundControls)
        m_Dialog->GetDlgItem(Id(id))->EnableWindow(bound);
    if (bound) {
        // Values of the module bound before are not this module's.
        m_PositionRead.clear();
        m_SpeedRead.clear();
        m_AccelRead.clear();
        ShowSpeedAccel();
    }
}

void CAxisPanel::ShowLastRead() {
    m_Dialog->SetDlgItemText(Id(IDC_POSITION), m_PositionRead);
    m_Dialog->SetDlgItemText(Id(IDC_SPEED), m_SpeedRead);
    m_Dialog->SetDlgItemText(Id(IDC_ACCEL), m_AccelRead);
}

void CAxisPanel::FillModuleList(const std::vector<std::string> &lines, int count) {
    auto *list = m_Dialog->item<ui::ComboBox>(Id(IDC_MODULE));
    list->ResetContent();
    // count is the number of modules found, and lines holds count+1 entries with "0 OFF" first.
    // With count 5 that is indices 0..5. The size check keeps a short vector in bounds.
    for (int i = 0; i <= count && i < static_cast<int>(lines.size()); ++i)
        list->AddString(lines[static_cast<size_t>(i)]);
    list->SetCurSel(0);
    for (int id : {IDC_LOOP, IDC_BUSY, IDC_CW, IDC_CCW})
        m_Dialog->CheckDlgButton(Id(id), ui::BST_UNCHECKED);
    // Nothing is read from a module until it is bound: its fields stay empty.
    m_PositionRead.clear();
    m_SpeedRead.clear();
    m_AccelRead.clear();
    ShowLastRead();
    // New lists start the loop between 0 and 10000.
    m_Dialog->SetDlgItemText(Id(IDC_POSA), "0");
    m_Dialog->SetDlgItemText(Id(IDC_POSB), "10000");
}

std::string CAxisPanel::SelectedLine() const {
    auto *list = m_Dialog->item<ui::ComboBox>(Id(IDC_MODULE));
    int selected = list->GetCurSel();
    // GetCurSel is negative with nothing selected. The empty line then makes SelectedModule return
    // 0.
    return selected < 0 ? std::string() : list->GetLBText(selected);
}

int CAxisPanel::SelectedModule() const {
    // atoi reads the leading address: "7 GORPA V1.1" gives 7, and "" gives 0.
    return std::atoi(SelectedLine().c_str());
}

bool CAxisPanel::UpdateBusy() {
    if (m_Module == 0) {
        m_Dialog->CheckDlgButton(Id(IDC_BUSY), ui::BST_UNCHECKED);
        return false;
    }
    // The axis is busy if the port reports it busy or motor status bit 0x01 is clear (0x01 idle,
    // 0x00 moving). If IsModuleBusy is true, the status is not read.
    const bool busy = m_Port->IsModuleBusy(m_Module) || (m_Port->GetMotorStatus(m_Module) & 0x01) == 0;
    // A query that lost the link read nothing: the axis keeps what it showed.
    if (!m_Port->IsOpen())
        return m_Busy;
    m_Busy = busy;
    m_Dialog->CheckDlgButton(Id(IDC_BUSY), m_Busy ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    return m_Busy;
}

void CAxisPanel::UpdateStatus() {
    if (m_Module == 0)
        return;
    // A closed port returns 0, which would show both limit switches as active, so the IsOpen check
    // comes before the boxes are set.
    uint8_t status = m_Port->GetLimitStatus(m_Module);
    if (!m_Port->IsOpen())
        return;
    // A limit switch's bit is clear while the switch is active.
    m_Dialog->CheckDlgButton(Id(IDC_CW), status & 0x40 ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    m_Dialog->CheckDlgButton(Id(IDC_CCW), status & 0x80 ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    int32_t position = m_Port->GetPosition(m_Module);
    if (!m_Port->IsOpen())
        return;
    m_PositionRead = std::to_string(position);
    m_Dialog->SetDlgItemText(Id(IDC_POSITION), m_PositionRead);
}

void CAxisPanel::StopLoop() {
    m_LoopState = 0;
    m_Dialog->CheckDlgButton(Id(IDC_LOOP), ui::BST_UNCHECKED);
    m_Dialog->SetDlgItemText(Id(IDC_LOOP), "Loop");
}

void CAxisPanel::LoopStep() {
    if (m_Busy || m_LoopState == 0 || m_Module == 0)
        return;
    // State 1 moves to PosA and then switches to 2; state 2 moves to PosB and switches back to 1.
    const int field = m_LoopState == 1 ? IDC_POSA : IDC_POSB;
    int64_t position = FieldValue(m_Dialog->GetDlgItemText(Id(field), 16));
    // An out-of-range position ends the loop before any move is sent, and a warning box shows the
    // value.
    if (!FitsPosition(position)) {
        // The controller keeps 24 bits: a move to the wrapped value would go
        // somewhere else entirely.
        StopLoop();
        char text[200];
        std::snprintf(text, sizeof text,
                      "Position %lld is out of range (-8388608 to 8388607).\nLoop stopped\nAxis(%d)",
                      static_cast<long long>(position), m_Module);
        ui::MessageBox(m_Dialog, text, "Error: Position out of range", ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // The result is not checked: the state alternates whether or not the move was confirmed.
    m_Port->ConfirmTargetPosition(m_Module, static_cast<int32_t>(position));
    m_LoopState = m_LoopState == 1 ? 2 : 1;
}

void CAxisPanel::OnLoopButton() {
    // The label and state follow the button's checked state. Starting puts the state at 1, so the
    // first move goes to PosA.
    if (m_Dialog->IsDlgButtonChecked(Id(IDC_LOOP)) == ui::BST_CHECKED) {
        m_Dialog->SetDlgItemText(Id(IDC_LOOP), "Stop");
        m_LoopState = 1;
    } else {
        m_Dialog->SetDlgItemText(Id(IDC_LOOP), "Loop");
        m_LoopState = 0;
    }
}

void CAxisPanel::ShowSpeedAccel() {
    if (m_Module == 0)
        return;
    // Speed and acceleration are read one at a time. Each read stops the update if the port has
    // closed, so a failed read leaves the field and string as they were.
    int32_t speed = m_Port->GetSpeed(m_Module);
    if (!m_Port->IsOpen())
        return;
    m_SpeedRead = std::to_string(speed);
    m_Dialog->SetDlgItemText(Id(IDC_SPEED), m_SpeedRead);
    int accel = m_Port->GetAccel(m_Module);
    if (!m_Port->IsOpen())
        return;
    m_AccelRead = std::to_string(accel);
    m_Dialog->SetDlgItemText(Id(IDC_ACCEL), m_AccelRead);
}

void CAxisPanel::ApplySpeedAccel() {
    if (m_Module == 0)
        return;
    // The fields are sent as typed. SetSpeed sends nothing for speeds it cannot express (below 85
    // or above 5529600), and acceleration goes as its low byte. The read-back in ShowSpeedAccel
    // then shows what the controller holds, for example 44 after typing 300.
    int64_t speed = FieldValue(m_Dialog->GetDlgItemText(Id(IDC_SPEED), 16));
    int64_t accel = FieldValue(m_Dialog->GetDlgItemText(Id(IDC_ACCEL), 16));
    m_Port->SetSpeed(m_Module, speed);
    m_Port->SetAccel(m_Module, accel);
    ShowSpeedAccel();
}

void CAxisPanel::Zero(int position) {
    // The port sends the position as three bytes, as the port tests show for -8388608.
    m_Port->SetPosition(m_Module, position);
}
