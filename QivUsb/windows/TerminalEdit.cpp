/*
 * Rich-edit terminal that colours each source of text and keeps its size bounded through
 * KeepTerminalBound, PrintBounded and PasteBounded. Typing reaches the device only through OnChar:
 * a CR, once the base edit has inserted it, makes SendLineJustEnded pick up the line above the
 * caret and write it. If no device is open, it first tries to open the first enumerated path.
 */
#include "TerminalEdit.h"

#include "ReceivedText.h"
#include "TextTools.h"
#include "UsbDevice.h"

void CTerminalEdit::PrintMessage(const std::string &text) {
    Print(kMessageColor, text);
}

void CTerminalEdit::PrintReceived(const std::string &text) {
    Print(kReceivedColor, m_TimeStamp ? TimeStampText() + text : text);
}

void CTerminalEdit::PrintLocal(const std::string &text) {
    Print(kLocalColor, m_TimeStamp ? TimeStampText() + text : text);
}

void CTerminalEdit::PrintTimeStamp() {
    ReplaceSel(TimeStampText());
    KeepTerminalBound(*this);
}

void CTerminalEdit::SetColor(ui::Color color) {
    SetSelectionColor(color);
}

void CTerminalEdit::Print(ui::Color color, const std::string &text) {
    PrintBounded(*this, text, color, At::Caret);
}

void CTerminalEdit::OnChar(unsigned ch) {
    // Only printable ASCII from 0x20 to 0x7E switches to the typed colour; control keys leave the
    // colour as it is.
    if (ch >= 0x20 && ch <= 0x7E)
        SetSelectionColor(kTypedColor);
    // The line break goes in first, so that the line it ends is whole.
    ui::RichEdit::OnChar(ch);
    if (ch == '\r')
        SendLineJustEnded();
    KeepTerminalBound(*this);
}

void CTerminalEdit::OnKeyDown(unsigned virtualKey) {
    ui::RichEdit::OnKeyDown(virtualKey);
    KeepTerminalBound(*this);
}

std::string CTerminalEdit::OnPaste(const std::string &text) {
    SetSelectionColor(kTypedColor);
    return PasteBounded(*this, text);
}

void CTerminalEdit::SendLineJustEnded() {
    int line = LineFromChar(-1);
    std::string ended = GetLine(line > 0 ? line - 1 : 0, static_cast<int>(kUsbLineMax) + 1);
    // Shift+Enter's soft break ends the command as a CR does.
    if (!ended.empty() && ended.back() == '\x0B')
        ended.back() = '\r';
    std::string command = TerminalLineToSend(ended, kUsbLineMax);
    // With no device attached the line is never sent, though it stays on screen.
    if (!m_Device)
        return;
    if (!m_Device->IsOpen()) {
        // Auto-open: with the device closed, it opens the first enumerated path. IsOpen is then
        // checked again, because Open can fail.
        std::vector<std::string> paths = m_Device->Enumerate();
        if (!paths.empty())
            m_Device->Open(paths.front());
    }
    if (!m_Device->IsOpen()) {
        PrintMessage("Error: Device not opened!\r");
        return;
    }
    // While stamps are on, the stamp goes on screen before the command is written.
    if (m_TimeStamp)
        PrintTimeStamp();
    m_Device->Write(command);
}
