/*
 * Builds and drives the digital read-out window. The constructor lays out one row for each entry
 * of DroAxes. OnInitDialog darkens the lamps, zeroes the positions and registers the window as the
 * controller's report sink, and DestroyWindow undoes that. A report that reaches OnReport either
 * stores an error and lights that axis' error lamp, or shows a new position. Each axis button
 * opens the shared CDROSetup modally on that axis' stored error, and the lamps are refreshed
 * afterwards because Clear Error may have zeroed it.
 */
#include "DRO.h"

#include "DROTables.h"
#include "Led.h"
#include "LibraryIcon.h"
#include "core/QivCom.h"
#include "ui/controls.h"

namespace {

constexpr int DRO_RESOURCE = 2003;

} // namespace

// m_Setup gets this window as its parent, so the setup dialog opens over the read-out.
CDRO::CDRO(CQivCom &com) : ui::Dialog(DRO_RESOURCE, "QIV DRO", {168, 96}), m_Com(com), m_Setup(this) {
    using namespace ui;
    add<Static>(-1, {30, 7, 70, 8}, "Position", Center);
    add<Static>(-1, {104, 7, 18, 8}, "CW", Center);
    add<Static>(-1, {122, 7, 18, 8}, "CCW", Center);
    add<Static>(-1, {140, 7, 20, 8}, "Error", Center);
    int row = 0;
    for (const DroAxis &axis : DroAxes) {
        // Rows are 18 units apart, starting at 18; for example, the third axis sits at y = 54, and
        // the Close button at 76 lies below all three rows.
        int y = 18 + row++ * 18;
        add<Button>(axis.buttonId, {7, y, 18, 14}, axis.name);
        add<Edit>(axis.positionId, {30, y, 70, 14}, "", ReadOnly | Right);
        add<CLed>(axis.cwLedId, {104, y, 18, 14});
        add<CLed>(axis.ccwLedId, {122, y, 18, 14});
        add<CLed>(axis.errorLedId, {141, y, 18, 14});
    }
    add<Button>(ui::IDCANCEL, {104, 76, 56, 14}, "&Close");
    // Buttons are wired by their position in DroAxes, so the order of the table decides which
    // handler each axis gets.
    onCommand(DroAxes[0].buttonId, [this] { OnAxisX(); });
    onCommand(DroAxes[1].buttonId, [this] { OnAxisY(); });
    onCommand(DroAxes[2].buttonId, [this] { OnAxisZ(); });
}

bool CDRO::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetIcon(QIV_ICON);
    for (const DroAxis &axis : DroAxes) {
        item<CLed>(axis.cwLedId)->LoadLed(LedColour::Green, LedState::Dark);
        item<CLed>(axis.ccwLedId)->LoadLed(LedColour::Green, LedState::Dark);
        item<CLed>(axis.errorLedId)->LoadLed(LedColour::Red, LedState::Dark);
        SetDlgItemInt(axis.positionId, 0, true);
    }
    m_Shown = 1;
    // From here on, the controller's reports reach OnReport.
    m_Com.m_pReportSink = this;
    return true;
}

bool CDRO::DestroyWindow() {
    m_Shown = 0;
    // The sink is cleared only if it still points here, so a sink registered by someone else in
    // the meantime stays in place.
    if (m_Com.m_pReportSink == this)
        m_Com.m_pReportSink = nullptr;
    // The axis setup runs on top of the read-out and goes with it.
    if (m_Setup.IsWindow())
        m_Setup.EndDialog(ui::IDCANCEL);
    return ui::Dialog::DestroyWindow();
}

uint32_t CDRO::OnReport(uint32_t devNum, uint32_t cmdNum, uint32_t index, uint32_t data) {
    // MAX_DEVICE itself is accepted, because m_Errors has MAX_DEVICE + 1 entries and devNum 32 is
    // its last index.
    if (devNum > MAX_DEVICE)
        return 1;
    if (cmdNum == REPORT_ERROR) {
        // Only the latest error is kept for each device. A module without an axis is still stored,
        // but it lights no lamp.
        m_Errors[devNum] = {index, data};
        SetErrorLed(devNum, true);
    } else if (cmdNum == REPORT_POSITION) {
        OnPositionReport(devNum, index, data);
    }
    return 0;
}

void CDRO::SetErrorLed(uint32_t module, bool on) {
    const DroAxis *axis = FindDroAxis(module);
    // This is skipped while the window does not exist, so an error stored while the window is
    // hidden shows only once RefreshErrorLeds runs.
    if (axis && IsWindow())
        item<CLed>(axis->errorLedId)->SetLed(LedColour::Red, on ? LedState::Lit : LedState::Dark);
}

void CDRO::OnPositionReport(uint32_t module, uint32_t, uint32_t data) {
    const DroAxis *axis = FindDroAxis(module);
    if (!axis || !IsWindow())
        return;
    // The 32-bit data is read as signed, so negative positions keep their sign; for example,
    // 0xFFFFFFFF shows as -1.
    SetDlgItemInt(axis->positionId, static_cast<int32_t>(data), true);
    item<CLed>(axis->cwLedId)->SetLed(LedColour::Green, LedState::Dark);
    item<CLed>(axis->ccwLedId)->SetLed(LedColour::Green, LedState::Dark);
}

void CDRO::RefreshErrorLeds() {
    for (const DroAxis &axis : DroAxes) {
        const ErrorReport &error = m_Errors[axis.module];
        // An error whose index and data are both zero counts as cleared.
        SetErrorLed(axis.module, error.Index != 0 || error.Data != 0);
    }
}

void CDRO::OnAxisX() {
    OnAxis(DroAxes[0]);
}

void CDRO::OnAxisY() {
    OnAxis(DroAxes[1]);
}

void CDRO::OnAxisZ() {
    OnAxis(DroAxes[2]);
}

void CDRO::OnAxis(const DroAxis &axis) {
    ErrorReport &error = m_Errors[axis.module];
    m_Setup.SetTitle(axis.setupTitle);
    // These are pointers into m_Errors, so Clear Error in the setup dialog zeroes the stored
    // report itself.
    m_Setup.SetErrorWords(&error.Data, &error.Index);
    m_Setup.DoModal();
    // This runs after the modal setup has closed, so an error cleared there darkens its lamp.
    RefreshErrorLeds();
}
