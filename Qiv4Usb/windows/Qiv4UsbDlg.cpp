/*
 * Builds the four-axis test panel and drives its controllers through one shared CUsbPort. The
 * constructor lays out the controls and binds their events to handlers. OnInitDialog attaches the
 * axis panels to the port, lists the controllers and opens the first one, and opening a controller
 * starts the poll timer. Each tick walks the axis panels to refresh them and step any loop, and
 * user actions that talk to the port run through UsePort. Ticks and those actions share m_InTick,
 * so a tick never starts while another tick or an outermost action is under way, and a link lost
 * in either ends in OnCommunicationsLost, which stops polling and unbinds every axis.
 */
#include "Qiv4UsbDlg.h"

#include "PanelValues.h"

#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/resources.h"

namespace {

// This is the only entry when no controller is listed. OnControllerChange compares the selected
// text against it, so picking it opens nothing.
constexpr const char *kNoController = "QIV USB Controller Not Found!";

// The axis groups side by side, each with the same controls.
constexpr int kGroupLeft = 6, kGroupTop = 38, kGroupWidth = 106, kGroupStep = 112, kGroupHeight = 142;

} // namespace

CQiv4UsbDlg::CQiv4UsbDlg() : ui::Dialog(IDD_QIV4USB_DIALOG, "QIV 4 Axis USB Test Program V1.2", {454, 186}) {
    using namespace ui;
    add<Static>(-1, {8, 9, 78, 10}, "Select QIV Controller:");
    add<ComboBox>(IDC_CONTROLLER, {88, 7, 210, 100}, "", Sort);
    add<Static>(-1, {8, 24, 52, 10}, "Poll Rate(ms):");
    add<Edit>(IDC_POLL_RATE, {62, 22, 36, 12}, "", Number);
    add<CheckBox>(IDC_CONFIRM_TARGET, {110, 23, 70, 10}, "ConfirmTarget");
    // The button is hidden, so it is reached only as the default button, through Enter in any
    // field.
    add<Button>(IDC_APPLY_ALL, {190, 22, 12, 12}, "U", Hidden | DefaultButton);
    add<Button>(IDCANCEL, {396, 6, 52, 14}, "&Quit");
    // Groups are 112 units apart and 106 wide, so axis 4 starts at 6 + 3 * 112 = 342 and ends at
    // 448, inside the 454-unit dialog.
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        AddAxisControls(axis, kGroupLeft + axis * kGroupStep, kGroupTop);

    onNotify(IDC_CONTROLLER, Notify::SelChange, [this] { OnControllerChange(); });
    onNotify(IDC_POLL_RATE, Notify::KillFocus, [this] { OnPollRateKillFocus(); });
    onCommand(IDC_APPLY_ALL, [this] { OnApplyAll(); });
    onCommand(IDC_CONFIRM_TARGET, [this] { OnConfirmTarget(); });
    // Every handler captures `axis` by value, so each keeps its own index after the loop moves on.
    // The control ids are offset by the axis' base, which lets one set of handlers serve all four
    // groups.
    for (int axis = 0; axis < AXIS_COUNT; ++axis) {
        const int base = axis * AXIS_ID_STEP;
        onNotify(IDC_MODULE + base, Notify::SelChange, [this, axis] { OnModuleSelect(axis); });
        onCommand(IDC_LOOP + base, [this, axis] { m_Axis[static_cast<size_t>(axis)].OnLoopButton(); });
        onCommand(IDC_POSITION_LABEL + base, [this, axis] { OnZeroAxis(axis); });
        // Leaving either the speed field or the accel field sends both values for that axis. The
        // send runs through UsePort, so a link lost during it is handled like any other.
        for (int field : {IDC_SPEED, IDC_ACCEL})
            onNotify(field + base, Notify::KillFocus,
                     [this, axis] { UsePort([&] { m_Axis[static_cast<size_t>(axis)].ApplySpeedAccel(); }); });
    }
    // This lets the port stop this dialog's poll timer itself.
    m_Port.m_StopPollTimer = [this] { KillTimer(POLL_TIMER); };
    // The port's boxes open with this dialog as their owner.
    m_Port.SetMessageBox([this](const std::string &text, const std::string &caption, BoxButtons buttons,
                                BoxIcon icon) { return ui::ShowBox(this, text, caption, buttons, icon); });
}

void CQiv4UsbDlg::AddAxisControls(int axis, int x, int y) {
    using namespace ui;
    const int base = axis * AXIS_ID_STEP;
    add<GroupBox>(-1, {x, y, kGroupWidth, kGroupHeight}, "Axis" + std::to_string(axis + 1));
    add<ComboBox>(IDC_MODULE + base, {x + 6, y + 12, 94, 100});
    add<CheckBox>(IDC_BUSY + base, {x + 5, y + 30, 30, 10}, "Busy", Disabled);
    add<CheckBox>(IDC_CW + base, {x + 37, y + 30, 26, 10}, "CW", Disabled);
    add<CheckBox>(IDC_CCW + base, {x + 65, y + 30, 34, 10}, "CCW", Disabled);
    struct Row {
        int labelId;
        const char *label;
        std::uint32_t labelStyle;
        int editId;
        std::uint32_t editStyle;
    };
    // "Position:" takes clicks: a click zeroes the axis.
    const Row rows[] = {{IDC_POSITION_LABEL + base, "Position:", NotifyClicks, IDC_POSITION + base, 0},
                        {-1, "Speed:", 0, IDC_SPEED + base, Number},
                        {-1, "Accel:", 0, IDC_ACCEL + base, Number},
                        {-1, "PosA:", 0, IDC_POSA + base, 0},
                        {-1, "PosB:", 0, IDC_POSB + base, 0}};
    // Rows step 16 units from y + 46: Position at y + 46, then Speed, Accel and PosA, and PosB at
    // y + 110. That leaves the Loop button at y + 124 inside the 142-unit group. Only the Position
    // label has an id of its own; the other labels use -1.
    int rowY = y + 46;
    for (const Row &row : rows) {
        add<Static>(row.labelId, {x + 6, rowY + 2, 34, 10}, row.label, row.labelStyle);
        add<Edit>(row.editId, {x + 42, rowY, 58, 12}, "", row.editStyle);
        rowY += 16;
    }
    add<CheckBox>(IDC_LOOP + base, {x + 6, y + 124, 94, 14}, "Loop", PushLike);
}

bool CQiv4UsbDlg::OnInitDialog() {
    // The flag is cleared on each show, so a dialog shown again does not start with its ticks
    // skipped.
    m_InTick = false;
    ui::Dialog::OnInitDialog();
    // The About entry is added to the system menu only when the IDS_ABOUTBOX string exists.
    if (!ui::LoadString(IDS_ABOUTBOX).empty()) {
        ui::Menu entries;
        entries.separator().item(IDM_ABOUTBOX, "&About Qiv4Usb...");
        appendSystemMenu(entries);
    }
    SetIcon(IDR_MAINFRAME);
    // Each panel is attached to the dialog and the port, with its id base, before anything uses
    // it. SetModule(0) then leaves every axis unbound until a module is picked.
    for (int axis = 0; axis < AXIS_COUNT; ++axis)
        m_Axis[static_cast<size_t>(axis)].Attach(*this, m_Port, axis * AXIS_ID_STEP);
    for (CAxisPanel &panel : m_Axis)
        panel.SetModule(0);
    SetDlgItemText(IDC_POLL_RATE, "100");

    auto *controllers = item<ui::ComboBox>(IDC_CONTROLLER);
    std::vector<std::string> paths = CUsbPort::EnumerateDevices();
    for (const std::string &path : paths)
        controllers->AddString(path);
    // With no controller, the placeholder is selected and nothing is opened, so no poll timer
    // runs.
    if (paths.empty()) {
        controllers->AddString(kNoController);
        controllers->SetCurSel(0);
        return true;
    }
    // The list sorts its entries: show the one that is opened selected.
    controllers->SetCurSel(controllers->FindStringExact(-1, paths.front()));
    // Only the first path in enumeration order is opened; the others open when picked in the list.
    OpenController(paths.front());
    return true;
}

void CQiv4UsbDlg::OnSysCommand(std::uint32_t id, ui::LParam lParam) {
    // Masking off the low four bits lets the About entry match whatever the system sets there.
    // Every other system command goes to the base dialog.
    if ((id & 0xFFF0) == IDM_ABOUTBOX)
        CAboutDlg(this).DoModal();
    else
        ui::Dialog::OnSysCommand(id, lParam);
}

void CQiv4UsbDlg::OnDestroy() {
    // The timer stops before the port closes, so no tick reaches a closed port.
    KillTimer(POLL_TIMER);
    m_Port.Close();
    ui::Dialog::OnDestroy();
}

void CQiv4UsbDlg::StartPollTimer(int maxChars) {
    const std::string asked = GetDlgItemText(IDC_POLL_RATE, maxChars + 1);
    // The field is rewritten only when its text differs from the period in use, so a rate typed
    // within the range stays as typed.
    uint32_t period = PollPeriod(FieldValue(asked));
    // A rate beyond the range polls at its nearer end: the field says so.
    if (asked != std::to_string(period))
        SetDlgItemText(IDC_POLL_RATE, std::to_string(period));
    // When SetTimer fails, nothing polls, and the box is the only sign of it.
    if (SetTimer(POLL_TIMER, period) == 0)
        MessageBox("Unable to setup timer resource");
}

void CQiv4UsbDlg::OpenController(const std::string &path) {
    // On failure every axis list shows only "0 Failed" with a count of 0, and no timer starts.
    if (!m_Port.Open(path)) {
        MessageBox("Unable to open device");
        const std::vector<std::string> failed{"0 Failed"};
        for (CAxisPanel &panel : m_Axis)
            panel.FillModuleList(failed, 0);
        return;
    }
    // Stale input is flushed first, so the module-id reply read below is not mixed with older
    // bytes. The two escape bytes go out before GetModuleIds.
    m_Port.Flush();
    const uint8_t binaryMode[] = {0xFF, 'B'};
    m_Port.Write(binaryMode, sizeof binaryMode);
    std::vector<std::string> lines;
    int count = m_Port.GetModuleIds(lines);
    // All four panels get the same lines and count, so any axis may pick any listed module.
    for (CAxisPanel &panel : m_Axis)
        panel.FillModuleList(lines, count);
    StartPollTimer(255);
}

void CQiv4UsbDlg::OnControllerChange() {
    // Polling stops and every axis is unbound before the old port closes. A missing selection or
    // the placeholder then leaves the panel closed.
    KillTimer(POLL_TIMER);
    for (CAxisPanel &panel : m_Axis)
        panel.SetModule(0);
    m_Port.Close();
    auto *controllers = item<ui::ComboBox>(IDC_CONTROLLER);
    int selected = controllers->GetCurSel();
    if (selected < 0)
        return;
    std::string path = controllers->GetLBText(selected);
    if (path == kNoController)
        return;
    MessageBox(path, "Now opening controller:");
    OpenController(path);
}

void CQiv4UsbDlg::OnTimer(std::uintptr_t id) {
    if (id != POLL_TIMER)
        return;
    // A box inside a tick lets further ticks through: they wait their turn.
    if (m_InTick)
        return;
    m_InTick = true;
    // The port is checked before each panel, so once one panel's exchange has closed it, the
    // panels after it are skipped.
    for (CAxisPanel &panel : m_Axis) {
        if (!m_Port.IsOpen())
            break;
        panel.UpdateBusy();
        panel.UpdateStatus();
        panel.LoopStep();
    }
    if (!m_Port.IsOpen()) {
        KillTimer(POLL_TIMER);
        OnCommunicationsLost();
        // This return skips the clearing below because OnCommunicationsLost clears m_InTick
        // itself.
        return;
    }
    m_InTick = false;
}

void CQiv4UsbDlg::OnCommunicationsLost() {
    KillTimer(POLL_TIMER);
    // The poll-rate field shows 0 while nothing polls.
    SetDlgItemText(IDC_POLL_RATE, "0");
    for (CAxisPanel &panel : m_Axis)
        panel.SetModule(0);
    // The flag is cleared before the box, so a user action taken later is treated as outermost and
    // can report its own loss.
    m_InTick = false;
    MessageBox("Communications Lost", "Communications Error");
}

void CQiv4UsbDlg::OnPollRateKillFocus() {
    KillTimer(POLL_TIMER);
    StartPollTimer(127);
}

void CQiv4UsbDlg::OnApplyAll() {
    // Enter first re-applies the poll rate, then sends speed and accel for every axis within one
    // UsePort. A loss during any axis is therefore handled once, after all of them.
    OnPollRateKillFocus();
    UsePort([&] {
        for (CAxisPanel &panel : m_Axis)
            panel.ApplySpeedAccel();
    });
}

void CQiv4UsbDlg::UsePort(const std::function<void()> &action) {
    // The open state is taken before the action, so a port that was already closed is not reported
    // as lost again.
    const bool wasOpen = m_Port.IsOpen();
    // Ticks that come while the action waits behind a box wait their turn,
    // as they do behind a tick's own box.
    const bool outermost = !m_InTick;
    m_InTick = true;
    action();
    // A nested call leaves the loss and the flag to the outer one. For example, an action run
    // while a tick's box is open returns here, and the tick's own check after its loop handles a
    // closed port.
    if (!outermost)
        return;
    if (wasOpen && !m_Port.IsOpen())
        OnCommunicationsLost();
    m_InTick = false;
}

void CQiv4UsbDlg::OnConfirmTarget() {
    // The flag is read from the box on each click, so the port's flag follows the box.
    m_Port.m_ConfirmTarget = IsDlgButtonChecked(IDC_CONFIRM_TARGET) == ui::BST_CHECKED;
}

void CQiv4UsbDlg::OnModuleSelect(int axis) {
    CAxisPanel &panel = m_Axis[static_cast<size_t>(axis)];
    const std::string line = panel.SelectedLine();
    // Module 0 means unbinding, so it skips the motor check.
    if (panel.SelectedModule() != 0 && !IsMotorModuleLine(line)) {
        // Its command bytes mean other things to other kinds of module.
        panel.SetModule(0);
        MessageBox("Module " + line + " is not a motor axis.", "Module not bound",
                   ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // Binding runs through UsePort, so a link lost while binding is handled as after a tick.
    UsePort([&] { panel.SetModule(panel.SelectedModule()); });
}

void CQiv4UsbDlg::OnZeroAxis(int axis) {
    CAxisPanel &panel = m_Axis[static_cast<size_t>(axis)];
    // A click on an unbound axis does nothing, and zeroing happens only on Yes.
    if (panel.Module() == 0)
        return;
    std::string text = "Do you want to zero the axis" + std::to_string(axis + 1) + "?";
    if (MessageBox(text, "Comfirm", ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        UsePort([&] { panel.Zero(0); });
}

CAboutDlg::CAboutDlg(ui::Window *owner) : ui::Dialog(IDD_ABOUTBOX, "About Qiv4Usb", {170, 50}, owner) {
    add<ui::Static>(IDC_ABOUT_ICON, {10, 10, 20, 20});
    add<ui::Static>(-1, {40, 12, 80, 10}, "Qiv4Usb Version 1.2");
    add<ui::Button>(ui::IDOK, {126, 8, 36, 14}, "OK", ui::DefaultButton);
}

bool CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The icon is set after the base OnInitDialog has run.
    item<ui::Static>(IDC_ABOUT_ICON)->SetIcon(IDR_MAINFRAME);
    return true;
}
