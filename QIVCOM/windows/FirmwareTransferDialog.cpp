#include "FirmwareTransferDialog.h"

#include "core/ErrorTable.h"
#include "core/QivCom.h"
#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"
#include "ui/value_controls.h"

#include <cstdio>
#include <utility>

namespace {

constexpr uint32_t ERASE_TIMEOUT_MS = 60000;
constexpr uint32_t RESTART_MS = 5000;
constexpr uint32_t FIRST_YIELD_WORDS = 512;
constexpr uint32_t YIELD_WORDS = 1024;
constexpr uint32_t STATUS_EVERY_WORDS = 128;
constexpr uint32_t PROGRESS_PAINT_MS = 50;
constexpr int MAX_FILE_NAME = 1024;
constexpr uint16_t MODULE_DATE = 2;
constexpr uint16_t MODULE_TYPE = 4;
// GetIndexData's results for a reply that carries another index and for
// none in time.
constexpr int NON_INDEX_MATCH = -7;
constexpr int TIMED_OUT = -8;

std::string Format(const char *format, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

CFirmwareTransferDialog::CFirmwareTransferDialog(CQivCom &com, const Ids &ids, const Texts &texts)
    : ui::Dialog(ids.resource, texts.caption, {260, 102}), m_Com(com), m_Transfer(com), m_Ids(ids),
      m_Texts(texts) {
    using namespace ui;
    add<Static>(-1, {7, 9, 40, 8}, "ModuleId:");
    add<ComboBox>(IDC_MODULE_LIST, {52, 7, 201, 120});
    add<Button>(IDC_FILE_BUTTON, {7, 25, 42, 14}, "&Filename:");
    add<Edit>(IDC_FILE_NAME, {52, 26, 201, 12});
    add<ProgressBar>(ids.progress, {7, 46, 246, 10});
    add<Static>(ids.status, {7, 61, 246, 10});
    add<Button>(ids.start, {7, 81, 60, 14}, texts.startButton, DefaultButton);
    add<Button>(ids.help, {100, 81, 60, 14}, "&Help");
    add<Button>(IDC_QUIT, {193, 81, 60, 14}, "&Quit");
    onNotify(IDC_FILE_NAME, Notify::Changed, [this] { OnFilenameChange(); });
}

CFirmwareTransferDialog::~CFirmwareTransferDialog() {
    if (m_Com.IsOpen()) {
        m_Com.WriteString("REPORT OFF\r");
        m_Com.Close();
    }
}

bool CFirmwareTransferDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetIcon(QIV_ICON);
    m_State = STATE_IDLE;
    m_BytesDone = 0;
    item<ui::ProgressBar>(m_Ids.progress)->SetRange(0, 100);
    SetDlgItemText(IDC_FILE_NAME, m_PathName);
    SetWindowText(Format(m_Texts.caption, QIVCOM_DLL_VERSION));
    // Without the whole list the user learns here why a module is missing;
    // after a transfer the status line keeps its outcome.
    if (int failed = FillModuleList())
        Status(Format("Error(%d): GetIndexData() %s.", failed, ErrorText(failed)));
    return true;
}

void CFirmwareTransferDialog::OnCancel() {
    if (m_State == STATE_IDLE)
        ui::Dialog::OnCancel();
}

int CFirmwareTransferDialog::FillModuleList() {
    auto *list = item<ui::ComboBox>(IDC_MODULE_LIST);
    list->ResetContent();
    // The open just before this window (a link reopened for it) found the
    // controller silent: the list would only wait out another time-out.
    if (m_Com.ControllerSilent())
        return TIMED_OUT;
    int32_t mask = 0;
    int failed = m_Com.GetIndexData(INTERFACE_DEVNUM, MODULE_MASK, mask);
    if (failed != 0)
        return failed;
    for (uint32_t n = 1; n <= INTERFACE_DEVNUM; ++n) {
        uint32_t bit = n == INTERFACE_DEVNUM ? 0 : n;
        if (!(static_cast<uint32_t>(mask) >> bit & 1) && n != INTERFACE_DEVNUM)
            continue;
        int32_t type = 0, date = 0, version = 0;
        auto device = static_cast<uint8_t>(n);
        const std::pair<uint16_t, int32_t *> reads[] = {
            {MODULE_TYPE, &type}, {MODULE_DATE, &date}, {VERSION_NO, &version}};
        for (auto [index, value] : reads) {
            // A reply with another index still shows that the controller
            // answers; a read that got none ends the list there, as every
            // read after it would only wait out its own time-out.
            failed = m_Com.GetIndexData(device, index, *value);
            if (failed != 0 && failed != NON_INDEX_MATCH)
                return failed;
        }
        uint32_t t = static_cast<uint32_t>(type), d = static_cast<uint32_t>(date);
        uint32_t code = t >> 8 & 0xFF;
        m_ModuleLines[n] = Format("%u - %u%u %s v%.1f  %u/%u/%u", n, t >> 24, t >> 16 & 0xFF,
                                  ModuleTypeNames[code < MODULE_TYPE_CODES ? code : 0], version / 10.0,
                                  d >> 8 & 0xFF, d & 0xFF, d >> 16);
        int at = list->AddString(m_ModuleLines[n]);
        list->SetItemData(at, n);
    }
    return 0;
}

void CFirmwareTransferDialog::OnFilenameChange() {
    std::string text = GetDlgItemText(IDC_FILE_NAME, MAX_FILE_NAME);
    m_FileName = text;
    m_PathName = text;
}

void CFirmwareTransferDialog::SetFile(const std::string &path) {
    // The field's change handler makes the path both the file name and the
    // path, as typing it would.
    SetDlgItemText(IDC_FILE_NAME, path);
}

uint32_t CFirmwareTransferDialog::SelectedModule() const {
    auto *list = item<ui::ComboBox>(IDC_MODULE_LIST);
    int at = list->GetCurSel();
    return at < 0 ? 0 : static_cast<uint32_t>(list->GetItemData(at));
}

void CFirmwareTransferDialog::StartTransfer(uint32_t module, uint32_t mode, const char *firstStatus) {
    m_Transfer.Begin(module, mode);
    m_Com.m_TransferRunning = 1;
    m_WordsUntilYield = FIRST_YIELD_WORDS;
    m_StatusCountdown = 0;
    item<ui::ProgressBar>(m_Ids.progress)->SetPos(1);
    Status(firstStatus);
    SetDlgItemText(m_Ids.start, "Terminate");
    GetDlgItem(IDC_QUIT)->EnableWindow(false);
    m_State = STATE_BEGIN;
    SetTimer(m_Ids.timer, 1);
}

bool CFirmwareTransferDialog::BeginStart() {
    if (m_State != STATE_IDLE) {
        AskTerminate();
        return false;
    }
    // A second transfer would take the link and the controller's transfer
    // state from under the first.
    if (m_Com.m_TransferRunning) {
        MessageBox("A firmware transfer is already running.", "Request denied");
        return false;
    }
    if (!m_Com.ReopenForTransfer())
        return false;
    m_BytesDone = 0;
    m_RetryCount = 0;
    return true;
}

void CFirmwareTransferDialog::AskTerminate() {
    KillTimer(m_Ids.timer);
    if (MessageBox("Are you sure you want to terminate the firmware programing?\r\n", "Confirm",
                   ui::MB_YESNO) == ui::IDYES)
        m_State = ERR_TERMINATED;
    SetTimer(m_Ids.timer, 1);
}

void CFirmwareTransferDialog::Status(const std::string &text) {
    // A step's or failure's text replaces a word's line still waiting to
    // be shown, which would otherwise cover it at the end of the tick.
    m_PendingStatus.clear();
    SetDlgItemText(m_Ids.status, text);
}

void CFirmwareTransferDialog::Progress(uint32_t done, uint32_t total) {
    m_PendingProgress = total ? static_cast<int>(uint64_t{done} * 100 / total) : 100;
}

void CFirmwareTransferDialog::ShowProgress(bool now) {
    if ((m_PendingProgress < 0 && m_PendingStatus.empty()) || (!now && !m_ProgressShown.expired()))
        return;
    if (!m_PendingStatus.empty())
        SetDlgItemText(m_Ids.status, m_PendingStatus);
    if (m_PendingProgress >= 0)
        item<ui::ProgressBar>(m_Ids.progress)->SetPos(m_PendingProgress);
    m_PendingStatus.clear();
    m_PendingProgress = -1;
    m_ProgressShown = sys::Deadline(PROGRESS_PAINT_MS);
}

bool CFirmwareTransferDialog::CountWordForYield() {
    // The slice does not move the yields: they stay 512 words and then
    // every 1024 words apart.
    if (--m_WordsUntilYield != 0)
        return m_TickSlice.expired();
    m_WordsUntilYield = YIELD_WORDS;
    return true;
}

void CFirmwareTransferDialog::WordStatus(uint32_t nextAddress) {
    if (m_StatusCountdown != 0) {
        --m_StatusCountdown;
        return;
    }
    m_StatusCountdown = STATUS_EVERY_WORDS;
    uint32_t total = ProgressTotal();
    double minutes = 0.0;
    // In fractions of a millisecond: any link faster than a byte a
    // millisecond would otherwise show no time left at all.
    if (m_BytesDone != 0 && total > m_BytesDone) {
        double msPerByte = static_cast<double>(sys::ticksSince(m_StartTick)) / m_BytesDone;
        minutes = msPerByte * (total - m_BytesDone) / 60000.0;
    }
    std::string text = Format("%s(0x%X) %u/%uKByte %.2fMin ", m_Texts.progressVerb, nextAddress,
                              m_BytesDone / 1000, total / 1000, minutes);
    if (m_RetryCount > 0)
        text = Format("%s    Retrys=%u", text.c_str(), m_RetryCount);
    m_PendingStatus = std::move(text);
    Progress(m_BytesDone, total);
}

void CFirmwareTransferDialog::OnTimer(std::uintptr_t id) {
    if (id != m_Ids.timer || m_InTick)
        return;
    m_InTick = true;
    m_TickSlice = sys::Deadline(TICK_SLICE_MS);
    uint32_t state = m_State, bytesDone = m_BytesDone;
    while (RunState()) {
    }
    ShowProgress(m_State == STATE_IDLE);
    if (m_State == STATE_IDLE)
        EndOfTick();
    else if (m_State != state || m_BytesDone != bytesDone)
        // The transfer moved on and its next step is ready: it runs as soon
        // as the window has had its messages, not a timer period later. A
        // tick that found its wait not over leaves the next to the timer.
        TickNow(m_Ids.timer);
    m_InTick = false;
}

bool CFirmwareTransferDialog::RunState() {
    switch (m_State) {
    case STATE_IDLE:
        KillTimer(m_Ids.timer);
        return false;
    case STATE_ERASE_WAIT:
        EraseWait();
        return false;
    case STATE_START_REPLY: {
        uint32_t index = 0;
        if (m_Transfer.NewErrorReport() || !m_Transfer.WaitStartReply(m_Texts.startCommand, index)) {
            m_State = ERR_NO_START_REPLY;
            return false;
        }
        OnStartReply(index);
        m_State = m_Transfer.NewErrorReport() ? ERR_REPORT : STATE_NEXT_WORD;
        m_StartTick = sys::GetTickCount();
        return false;
    }
    case STATE_FINISH:
        Finish();
        return false;
    case STATE_RESTART_WAIT:
        RestartWait();
        return false;
    case STATE_COMPLETED:
        Completed();
        return false;
    default:
        if (m_State >= ERR_TERMINATED) {
            Fail(m_State);
            return false;
        }
        return RunOwnState();
    }
}

bool CFirmwareTransferDialog::ReplyWaitOver() const {
    return WaitOver() || !m_Com.IsOpen();
}

void CFirmwareTransferDialog::EraseWait() {
    if (m_Transfer.NewErrorReport()) {
        m_State = ERR_NO_START_REPLY;
        return;
    }
    if (ReplyWaitOver() || m_Transfer.PollRing())
        m_State = STATE_START_REPLY;
}

void CFirmwareTransferDialog::Finish() {
    Status(m_Texts.completedStatus);
    Progress(m_BytesDone, ProgressTotal());
    if (!m_Transfer.SendEnd(m_Texts.endCommand, true)) {
        m_State = ERR_END_NOT_SENT;
        return;
    }
    if (m_Transfer.Module() != INTERFACE_DEVNUM) {
        m_State = STATE_COMPLETED;
        return;
    }
    m_Transfer.LeaveBootCode();
    Status(m_Texts.leavingBootCode);
    // The transfer itself is done: ending it now would leave the link
    // closed on the boot code's settings and call the success a failure.
    GetDlgItem(m_Ids.start)->EnableWindow(false);
    Wait(RESTART_MS);
    m_State = STATE_RESTART_WAIT;
}

void CFirmwareTransferDialog::RestartWait() {
    if (!WaitOver())
        return;
    m_State = m_Transfer.ReopenInApplication() ? STATE_COMPLETED : ERR_BOOT_SWITCH;
}

void CFirmwareTransferDialog::Completed() {
    KillTimer(m_Ids.timer);
    Status(m_Texts.completedStatus);
    m_State = STATE_IDLE;
    ShowProgress(true);
    MessageBox(m_Texts.completedBox, "Completed");
    FillModuleList();
}

void CFirmwareTransferDialog::Fail(uint32_t state) {
    // The state is idle before any box, so that the ticks of the box's own
    // message loop find nothing to do.
    m_State = STATE_IDLE;
    if (state != ERR_BOOT_SWITCH)
        m_Transfer.SendEnd(m_Texts.endCommand, false);
    ErrorTexts texts = ErrorTextsFor(state);
    if (texts.status)
        Status(texts.status);
    if (state == ERR_BOOT_SWITCH) {
        m_Com.ClosePort();
        KillTimer(m_Ids.timer);
    }
    ShowProgress(true);
    if (!texts.box.empty())
        MessageBox(texts.box, Format(m_Texts.failureCaption, state), ui::MB_OK);
    if (state == ERR_BOOT_SWITCH)
        EndDialog(0);
}

void CFirmwareTransferDialog::EndOfTick() {
    CloseFile();
    KillTimer(m_Ids.timer);
    SetDlgItemText(m_Ids.start, m_Texts.idleButton);
    GetDlgItem(m_Ids.start)->EnableWindow(true);
    GetDlgItem(IDC_QUIT)->EnableWindow(true);
    m_Com.m_TransferRunning = 0;
}
