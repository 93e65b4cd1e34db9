/*
 * Main window that ties the saved settings, the terminal edit and the USB device together. The
 * constructor loads the settings and binds the menu commands. OnCreate builds the terminal, hands
 * it the device and syncs fonts, checks and the time-stamp flag. DestroyWindow closes the device
 * and saves the window's place with the settings. As the device's host, the frame runs the receive
 * timer, whose OnTimer reads at most kRxSliceBytes per tick and prints them formatted by the
 * current display options. The toggles flip fields in m_Settings, which OnTimer reads on every
 * tick.
 */
#include "TerminalFrame.h"

#include "OpenUsbDeviceDlg.h"
#include "ReceivedText.h"
#include "ResourceIds.h"
#include "TerminalTexts.h"
#include "TextTools.h"

#include "sys/sys.h"

#include <algorithm>
#include <vector>

CTerminalFrame::CTerminalFrame() {
    // Load's result is ignored: fields the key lacks keep their defaults. The poll period is set
    // before any device can open.
    m_Settings.Load();
    m_Device.m_PollPeriod = m_Settings.RxTimer;
    onCommand(ID_OPEN_DEVICE, [this] { OnOpenDevice(); });
    onCommand(ID_CLOSE_DEVICE, [this] { OnCloseDevice(); });
    onCommand(ID_CLEAR, [this] { OnClear(); });
    onCommand(ID_DISPLAY_NONPRINT, [this] { OnDisplayNonPrint(); });
    onCommand(ID_BINARY_MODE, [this] { OnBinaryMode(); });
    onCommand(ID_LF_ON_COLON, [this] { OnLfOnColon(); });
    onCommand(ID_TIME_STAMP, [this] { OnTimeStamp(); });
    onCommand(ID_SOUND_ON_BELL, [this] { OnSoundOnBell(); });
    onCommand(ID_DISPLAY_ASCII_TABLE, [this] { OnDisplayAsciiTable(); });
    onCommand(ID_BOLD_TEXT, [this] { OnBoldText(); });
    onCommand(ID_RELEASE_NOTES, [this] { OnReleaseNotes(); });
    onCommand(ID_EXIT, [this] { OnExit(); });
}

CTerminalFrame::~CTerminalFrame() {
    // Guarded, so the settings are saved once, whether or not the window was already destroyed.
    if (IsWindow())
        DestroyWindow();
}

std::string CTerminalFrame::Title() {
    return std::string("USB Terminal Program 2.4, ") + __DATE__ + " " + __TIME__;
}

bool CTerminalFrame::CreateFrame() {
    // Unsigned coordinates: the stored place has passed the reset rule.
    ui::Rect place{static_cast<int>(m_Settings.WinPosLeft), static_cast<int>(m_Settings.WinPosTop),
                   static_cast<int>(m_Settings.WinPosRight), static_cast<int>(m_Settings.WinPosBottom)};
    // Without a stored place, the system chooses the position and only the stored width and height
    // are kept.
    if (!m_Settings.HasPlace)
        place = ui::Rect::fromSize(ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, place.width(), place.height());
    return Create(Title(), place, TerminalMenu());
}

int CTerminalFrame::OnCreate() {
    SetIcon(IDR_MAINFRAME);
    // Returning -1 makes window creation fail when the terminal cannot be made.
    if (!m_Terminal.Create(this, IDC_TERMINAL, GetClientRect(),
                           ui::MultiLine | ui::WantReturn | ui::HScroll | ui::VScroll | ui::AutoHScroll))
        return -1;
    m_Terminal.m_Device = &m_Device;
    m_Terminal.ShowWindow(ui::SW_SHOW);
    m_Terminal.SetFocus();
    ApplyFont();
    m_Terminal.PrintMessage(Title() + "\n");
    ShowOptionChecks();
    // The terminal keeps its own copy of DisplayTS, so OnTimeStamp must update both.
    m_Terminal.m_TimeStamp = m_Settings.DisplayTS != 0;
    return 0;
}

bool CTerminalFrame::DestroyWindow() {
    if (!IsWindow())
        return false;
    m_Device.Close();
    // The normal rect is stored even when the window is minimised or maximised. A negative
    // coordinate is cast to a large unsigned one; -32000, for example, becomes 4294935296, which
    // the next Load rejects under the reset rule.
    ui::Rect place = GetNormalRect();
    m_Settings.WinPosLeft = static_cast<uint32_t>(place.left);
    m_Settings.WinPosTop = static_cast<uint32_t>(place.top);
    m_Settings.WinPosRight = static_cast<uint32_t>(place.right);
    m_Settings.WinPosBottom = static_cast<uint32_t>(place.bottom);
    m_Settings.Save();
    return ui::Frame::DestroyWindow();
}

void CTerminalFrame::OnSize(int type, int cx, int cy) {
    // A size of type 1 leaves the terminal as it is; any other resizes it to fill the client area.
    if (type != 1 && m_Terminal.IsWindow())
        m_Terminal.MoveWindow({0, 0, cx, cy});
}

void CTerminalFrame::OnActivate(bool active) {
    if (active && m_Terminal.IsWindow())
        m_Terminal.SetFocus();
}

void CTerminalFrame::OnTimer(std::uintptr_t id) {
    if (id != ID_RX_TIMER)
        return;
    // With nothing waiting, the tick does nothing, and m_CrLf is not called.
    uint32_t waiting = m_Device.GetRxLength();
    if (waiting == 0)
        return;
    // A slice per tick, so that what the user types gets its turn however
    // fast the controller talks; the next slice comes at once.
    const uint32_t count = std::min(waiting, kRxSliceBytes);
    std::vector<uint8_t> chunk(count);
    // Read may deliver fewer bytes than asked, so the chunk is cut to what arrived.
    chunk.resize(m_Device.Read(chunk.data(), count));
    // If 10000 bytes wait, this tick reads 4096 and asks for an immediate next tick. That tick
    // reads another 4096 and the one after reads 1808. No extra tick is requested once the device
    // has closed.
    if (waiting > count && m_Device.IsOpen())
        TickNow(ID_RX_TIMER);
    // One beep of 880, 250 per bell byte in the slice; bytes 7, 'A', 7 give two beeps.
    if (m_Settings.SoundOnBell)
        for (size_t n = CountBells(chunk.data(), chunk.size()); n > 0; --n)
            sys::Beep(880, 250);
    DisplayOptions options{m_Settings.DisplayAll != 0, m_Settings.BinaryMode != 0, m_Settings.LFOnColon != 0};
    // Only plain text joins a split CR LF: the other modes show every byte.
    const bool plain = !options.DisplayAll && !options.BinaryMode;
    // Skip sees every slice in order, whatever the mode, so m_CrLf's state follows the stream.
    // Only plain mode drops the leading bytes it reports.
    const size_t split = m_CrLf.Skip(reinterpret_cast<const char *>(chunk.data()), chunk.size());
    const size_t skip = plain ? split : 0;
    m_Terminal.PrintReceived(ReceivedDisplayText(chunk.data() + skip, chunk.size() - skip, options));
}

void CTerminalFrame::OnOpenDevice() {
    COpenUsbDeviceDlg dialog(m_Device, this);
    dialog.DoModal();
    m_Terminal.SetFocus();
}

void CTerminalFrame::OnCloseDevice() {
    m_Device.Close();
}

void CTerminalFrame::OnClear() {
    m_Terminal.SetText("");
}

void CTerminalFrame::Toggle(uint32_t &option, int commandId) {
    // Any nonzero value becomes 0 and 0 becomes 1, so the menu check always matches.
    option = option ? 0 : 1;
    CheckMenuItem(commandId, option != 0);
}

void CTerminalFrame::OnDisplayNonPrint() {
    Toggle(m_Settings.DisplayAll, ID_DISPLAY_NONPRINT);
}

void CTerminalFrame::OnBinaryMode() {
    Toggle(m_Settings.BinaryMode, ID_BINARY_MODE);
}

void CTerminalFrame::OnLfOnColon() {
    Toggle(m_Settings.LFOnColon, ID_LF_ON_COLON);
}

void CTerminalFrame::OnTimeStamp() {
    Toggle(m_Settings.DisplayTS, ID_TIME_STAMP);
    m_Terminal.m_TimeStamp = m_Settings.DisplayTS != 0;
}

void CTerminalFrame::OnSoundOnBell() {
    Toggle(m_Settings.SoundOnBell, ID_SOUND_ON_BELL);
}

void CTerminalFrame::OnDisplayAsciiTable() {
    m_Terminal.PrintLocal(AsciiTableText());
}

void CTerminalFrame::OnBoldText() {
    Toggle(m_Settings.TextBoldOption, ID_BOLD_TEXT);
    ApplyFont();
    // After the font change, the selection colour becomes kBoldColor for the text that follows.
    m_Terminal.SetColor(kBoldColor);
}

void CTerminalFrame::OnReleaseNotes() {
    m_Terminal.PrintMessage(ReleaseNotesText());
}

void CTerminalFrame::OnExit() {
    DestroyWindow();
}

void CTerminalFrame::ApplyFont() {
    m_Terminal.SetFont(
        {"Courier", static_cast<int>(m_Settings.TextSizeOption), m_Settings.TextBoldOption ? 700 : 400});
}

void CTerminalFrame::ShowOptionChecks() {
    CheckMenuItem(ID_DISPLAY_NONPRINT, m_Settings.DisplayAll != 0);
    CheckMenuItem(ID_TIME_STAMP, m_Settings.DisplayTS != 0);
    CheckMenuItem(ID_SOUND_ON_BELL, m_Settings.SoundOnBell != 0);
    CheckMenuItem(ID_BINARY_MODE, m_Settings.BinaryMode != 0);
    CheckMenuItem(ID_LF_ON_COLON, m_Settings.LFOnColon != 0);
    CheckMenuItem(ID_BOLD_TEXT, m_Settings.TextBoldOption != 0);
}

void CTerminalFrame::PrintMessage(const std::string &text) {
    m_Terminal.PrintMessage(text);
}

void CTerminalFrame::FocusTerminal() {
    if (m_Terminal.IsWindow())
        m_Terminal.SetFocus();
}

void CTerminalFrame::ShowDeviceOpen(bool open) {
    // Exactly one of Open and Close is enabled at a time.
    EnableMenuItem(ID_OPEN_DEVICE, !open);
    EnableMenuItem(ID_CLOSE_DEVICE, open);
}

bool CTerminalFrame::StartRxTimer(uint32_t periodMs) {
    // A zero from SetTimer counts as failure, which the device sees as the timer not starting.
    return SetTimer(ID_RX_TIMER, periodMs) != 0;
}

void CTerminalFrame::StopRxTimer() {
    KillTimer(ID_RX_TIMER);
}
