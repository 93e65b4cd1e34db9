/*
 * Runs the transaction window, a frame whose rich edit receives timestamped status lines and byte
 * dumps from CQivCom through the QivTerminal calls. Its menu's mode items toggle bits in
 * m_DisplayMode. Every write goes through Append, which does nothing until OnCreate has made the
 * edit. DestroyWindow detaches the window from CQivCom before it goes, and PostNcDestroy deletes
 * the object.
 */
#include "CTerminal.h"

#include "QivComResources.h"
#include "ReleaseNotes.h"
#include "TerminalPrint.h"
#include "TerminalSpeedTest.h"
#include "core/QivCom.h"
#include "sys/sys.h"
#include "ui/resources.h"

#include <cstdio>
#include <new>

namespace {

// One flag for the whole library: a dump started from inside another.
bool s_InTransaction = false;

ui::Menu TerminalMenu() {
    using namespace QivComRes;
    ui::Menu menu;
    menu.popup("&Mode")
        .item(ID_MODE_ASCII, "&Ascii")
        .item(ID_MODE_DEC, "&Dec")
        .item(ID_MODE_HEX, "&Hex")
        .item(ID_MODE_CAN, "&Can")
        .item(ID_MODE_REPORTS, "&Reports");
    menu.popup("&Options")
        .item(ID_CLEAR, "&Clear")
        .separator()
        .item(ID_DLL_VERSION, "&DLL Version")
        .item(ID_DLL_METRICS, "DLL &Metrics")
        .item(ID_RX_METRICS, "R&x Metrics")
        .item(ID_USB_DRIVER_VERSION, "&USB Driver Version")
        .item(ID_SPEED_TEST, "&Speed Test")
        .item(ID_LIST_ERROR_CODES, "&List Error Codes")
        .separator()
        .item(ID_EXIT, "&Exit");
    menu.popup("&Help").item(ID_RELEASE_NOTES, "&Release Notes").item(ID_DOCUMENTATION, "&Documentation");
    return menu;
}

// The format receives seven integers in order: year, month, day, hour, minute, second and
// hundredths of a second, so 987 ms prints as 98; longer results are cut at 63 characters.
std::string TimeStamp(const char *format) {
    sys::LocalTime t = sys::localTime();
    char stamp[64];
    snprintf(stamp, sizeof stamp, format, t.year, t.month, t.day, t.hour, t.minute, t.second,
             t.millisecond / 10);
    return stamp;
}

} // namespace

// A failed Create deletes the object and gives nullptr, so callers must check; on success the
// window owns itself.
CTerminal *CTerminal::Open(CQivCom &com) {
    RegisterQivComResources();
    auto *terminal = new CTerminal(com);
    if (!terminal->Create(ui::LoadString(QivComRes::IDR_MAINFRAME), ui::Rect::fromSize(0, 0, 700, 500),
                          TerminalMenu())) {
        delete terminal;
        return nullptr;
    }
    terminal->ShowWindow(ui::SW_SHOW);
    return terminal;
}

CTerminal::CTerminal(CQivCom &com) : m_Com(com) {
    using namespace QivComRes;
    m_Transaction.reserve(4000);
    onCommand(ID_MODE_ASCII, [this] { OnMode(DisplayMode::Ascii); });
    onCommand(ID_MODE_DEC, [this] { OnMode(DisplayMode::Dec); });
    onCommand(ID_MODE_HEX, [this] { OnMode(DisplayMode::Hex); });
    onCommand(ID_MODE_CAN, [this] { OnMode(DisplayMode::Can); });
    onCommand(ID_MODE_REPORTS, [this] { OnMode(DisplayMode::Reports); });
    onCommand(ID_CLEAR, [this] { m_pEdit->Clear(); });
    onCommand(ID_DLL_VERSION, [this] { OnDllVersion(); });
    onCommand(ID_DLL_METRICS, [this] { OnDllMetrics(); });
    onCommand(ID_RX_METRICS, [this] { m_Com.RxBufferMetrics(); });
    onCommand(ID_USB_DRIVER_VERSION, [this] { m_Com.GetUsbDriverVersion(true); });
    onCommand(ID_SPEED_TEST, [this] { RunTerminalSpeedTest(m_Com, *this); });
    onCommand(ID_RELEASE_NOTES, [this] { LogText(LogColour::Grey, ReleaseNotes()); });
    onCommand(ID_DOCUMENTATION, [this] { LogText(LogColour::Grey, "Function currently unavailable.\r\n"); });
    onCommand(ID_LIST_ERROR_CODES, [this] { m_Com.ListErrorCodes(); });
    onCommand(ID_EXIT, [this] { DestroyWindow(); });
}

// The edit exists before the menu check marks and the first log line, since Append drops text
// while m_pEdit is null.
int CTerminal::OnCreate() {
    m_pEdit = std::make_unique<CTermEdit>();
    m_pEdit->Create(this, QivComRes::IDC_TERMEDIT, GetClientRect(),
                    ui::MultiLine | ui::WantReturn | ui::HScroll | ui::VScroll);
    UpdateModeMenu();
    // The log and its speed test stay at hand while a firmware dialog runs.
    KeepUsableUnderModalDialogs();
    LogText(LogColour::Blue, "Transaction window created.\r\n");
    m_pEdit->SetFont({"Courier", 8});
    return 0;
}

// A size message arriving before the edit exists is ignored.
void CTerminal::OnSize(int, int cx, int cy) {
    if (m_pEdit)
        m_pEdit->MoveWindow({0, 0, cx, cy});
}

void CTerminal::OnActivate(bool active) {
    if (active && m_pEdit)
        m_pEdit->SetFocus();
}

// Only clears the library's pointer when it names this window; a pointer to another terminal is
// left alone.
bool CTerminal::DestroyWindow() {
    // No log call may reach a window that is going.
    if (m_Com.m_pTerminal == this)
        m_Com.m_pTerminal = nullptr;
    return ui::Frame::DestroyWindow();
}

void CTerminal::Show() {
    ShowWindow(ui::SW_SHOW);
    SetFocus();
}

// Replaces the whole bit set, unlike the menu's OnMode, which flips one bit.
void CTerminal::SetDisplayMode(uint32_t mode) {
    m_DisplayMode = mode;
    UpdateModeMenu();
}

void CTerminal::UpdateModeMenu() {
    using namespace QivComRes;
    CheckMenuItem(ID_MODE_ASCII, m_DisplayMode & DisplayMode::Ascii);
    CheckMenuItem(ID_MODE_DEC, m_DisplayMode & DisplayMode::Dec);
    CheckMenuItem(ID_MODE_HEX, m_DisplayMode & DisplayMode::Hex);
    CheckMenuItem(ID_MODE_CAN, m_DisplayMode & DisplayMode::Can);
    CheckMenuItem(ID_MODE_REPORTS, m_DisplayMode & DisplayMode::Reports);
}

// Exclusive or flips one bit: with Ascii and Hex set, choosing Hex leaves only Ascii set.
void CTerminal::OnMode(uint32_t bit) {
    m_DisplayMode ^= bit;
    UpdateModeMenu();
}

// The caret goes to the end first so new text lands after the log whatever the user selected; the
// colour is set on that empty selection and so applies to the inserted text.
void CTerminal::Append(uint32_t colour, const std::string &text) {
    if (!m_pEdit)
        return;
    m_pEdit->MoveToEnd();
    m_pEdit->SetSelColor(colour);
    m_pEdit->ReplaceSel(text);
    // The log runs for as long as the window is open: its oldest lines go.
    KeepTerminalBound(*m_pEdit);
}

void CTerminal::LogText(uint32_t colour, const char *text) {
    Append(colour, TimeStamp("[%04d/%02d/%02d %02d:%02d:%02d.%02d] ") + text);
}

// Only the Ascii, Dec and Hex bits print a dump; Can or Reports alone, or a negative length,
// return before the re-entry flag is touched.
void CTerminal::LogTransaction(uint32_t colour, const uint8_t *data, int length) {
    if (!(m_DisplayMode & (DisplayMode::Ascii | DisplayMode::Dec | DisplayMode::Hex)) || length < 0)
        return;
    // Re-entry is only warned about, and the dump goes on.
    if (s_InTransaction)
        LogText(LogColour::Red, "Warning: Double function entry...\n\r");
    s_InTransaction = true;
    try {
        // Each byte takes at most one ASCII character and four each in DEC and HEX, so ten per
        // byte plus 256 for the stamp and labels avoids regrowth: 100 bytes reserve 1256.
        m_Transaction.reserve(static_cast<size_t>(length) * 10 + 256);
    } catch (const std::bad_alloc &) {
        LogText(LogColour::Red, "Failed to allocate transaction memory.\r\n");
        s_InTransaction = false;
        return;
    }
    auto count = static_cast<size_t>(length);
    std::string &text = m_Transaction;
    text = TimeStamp("\r\n[%04u/%02u/%02u %02u:%02u:%02u.%02u] ");
    if (m_DisplayMode & DisplayMode::Ascii) {
        text += "[ASC] ";
        // Bytes 6 and 7 form a little-endian length: 0x10 and 0x01 give 272.
        size_t wrapped = count >= 8 ? static_cast<size_t>(data[6] | data[7] << 8) : 0;
        // A wrapped frame starts with '#', has 9 as its third byte, a non-zero length and a ninth
        // byte below 128. Its payload from byte 8 prints up to that length, the buffer's end or a
        // NUL. Other data print from byte 0 up to the first NUL.
        if (count > 8 && data[0] == '#' && data[2] == 9 && wrapped != 0 && data[8] < 128) {
            text += " WRAPPER=>";
            for (size_t i = 8; i < count && i < 8 + wrapped && data[i] != 0; ++i)
                text += static_cast<char>(data[i]);
            text += "\n";
        } else {
            for (size_t i = 0; i < count && data[i] != 0; ++i)
                text += static_cast<char>(data[i]);
            text += "\r\n";
        }
    }
    // Each number is four characters, such as " 007" or " xAB", plus the terminator.
    char number[8];
    if (m_DisplayMode & DisplayMode::Dec) {
        text += "[DEC]";
        for (size_t i = 0; i < count; ++i) {
            snprintf(number, sizeof number, " %03u", data[i]);
            text += number;
        }
        text += "\r\n";
    }
    if (m_DisplayMode & DisplayMode::Hex) {
        text += "[HEX]";
        for (size_t i = 0; i < count; ++i) {
            snprintf(number, sizeof number, " x%02X", data[i]);
            text += number;
        }
        text += "\r\n";
    }
    Append(colour, text);
    s_InTransaction = false;
}
