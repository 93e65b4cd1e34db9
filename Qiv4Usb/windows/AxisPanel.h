// One of the panel's four axes: its controls in the dialog (the axis-1 ids
// plus its id base), the module bound to it, its busy flag and its loop
// between PosA and PosB.
#pragma once

#include <string>
#include <vector>

namespace ui {
class Dialog;
}
class CUsbPort;

class CAxisPanel {
public:
    virtual ~CAxisPanel() = default;

    void Attach(ui::Dialog &dialog, CUsbPort &port, int idBase);

    // Binds module `a` (0 unbinds, and selects the list's first line) and
    // enables the controls to match. An unbound axis shows the position,
    // speed and acceleration it last read (nothing when it read none since
    // it was bound), never an entry the controller did not confirm.
    void SetModule(int a);
    int Module() const { return m_Module; }
    // Fills the module list with lines 0..count and resets the fields.
    void FillModuleList(const std::vector<std::string> &lines, int count);
    // The polls of a bound axis. A value that a lost link kept from being
    // read is not shown: the axis keeps what it showed.
    bool UpdateBusy();
    void UpdateStatus();
    void LoopStep();
    void ShowSpeedAccel();
    void ApplySpeedAccel();
    void OnLoopButton();
    // Asks, then sets the position counter to `position`.
    void Zero(int position);
    // The module list's selected line, and its leading number.
    std::string SelectedLine() const;
    int SelectedModule() const;

private:
    int Id(int axis1Id) const { return axis1Id + m_IdBase; }
    void StopLoop();
    void ShowLastRead();

    int m_Module = 0;
    bool m_Busy = false;
    int m_IdBase = 0;
    int m_LoopState = 0; // 0 off; 1 the next move goes to PosA; 2 to PosB
    // What the fields of read values last got from the controller ("" for
    // none since the binding).
    std::string m_PositionRead, m_SpeedRead, m_AccelRead;
    ui::Dialog *m_Dialog = nullptr;
    CUsbPort *m_Port = nullptr;
};
