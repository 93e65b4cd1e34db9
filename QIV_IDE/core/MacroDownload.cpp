// Download of the editor's text into a macro of the controller: NLOAD, one
// line at a time, each acknowledged with its byte count, then MEND.
#include "MacroOperations.h"

#include <string_view>
#include <vector>

namespace {

// The views point into text, so text must outlive them. A final '\n' adds no empty line, and '\r'
// stays in each line: "A\r\n\nB" gives "A\r", "" and "B".
std::vector<std::string_view> splitLines(const std::string &text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// Stops at the first bad line and reports it; lines that pass are only counted. Blank lines still
// count toward the line number shown in the message.
bool MacroOperations::CheckMacroLines(const std::string &text, unsigned &labelLines) {
    labelLines = 0;
    int number = 0;
    for (std::string_view line : splitLines(text)) {
        ++number;
        const char *problem = nullptr;
        char message[256];
        // The length includes any trailing '\r' the line still carries.
        if (line.size() >= kEditorLineSize) {
            // Cutting the line would send another macro than the one shown.
            std::snprintf(message, sizeof message,
                          "Your macro code line %d is longer than %zu characters.\nPlease split the line.",
                          number, kEditorLineSize - 1);
            problem = message;
        } else if (!line.empty() && line[0] == ':') {
            std::snprintf(message, sizeof message,
                          "Your macro code contains a ':' on line %d.\nA high level command line can not "
                          "start with a colon.",
                          number);
            problem = message;
        }
        if (problem) {
            m_View.ShowBox(problem, "Download Failed", BoxButtons::Ok, BoxIcon::None);
            Print(kErrorColor, "Macro failed to download.\r\n");
            return false;
        }
        // Lines starting with a digit are counted as label lines and compared later with the row's
        // label room.
        if (StartsWithDigit(line))
            ++labelLines;
    }
    return true;
}

void MacroOperations::OnMacroDownload() {
    int row = m_View.GetSelectedRow();
    if (row < 0)
        return;
    if (RefuseClosedLink())
        return;
    CComPort::Operation operation(m_Link);
    std::string name = m_View.GetMacroName(row);
    if (name.empty()) {
        m_View.ShowBox("Macro name error", "Macro Download", BoxButtons::Ok, BoxIcon::None);
        return;
    }
    int inSize = m_View.GetMacroInSize(row);
    // Example: with size 1000 and an in-size of 0, room is 800.
    long room = inSize > 0 ? inSize : static_cast<long>(m_View.GetMacroSize(row)) - 200;
    int labels = m_View.GetMacroLabels(row);

    m_View.EnableRxTimer(false);
    std::string text = m_View.EditorText();
    unsigned labelLines = 0;
    if (!CheckMacroLines(text, labelLines)) {
        m_View.EnableRxTimer(true);
        return;
    }
    // A label count of 0 or less skips this warning.
    if (labels > 0 && labelLines > static_cast<unsigned>(labels)) {
        char message[512];
        std::snprintf(message, sizeof message,
                      "Your macro code contains a %u labels and the current macro has only reversed enough "
                      "space for %u labels.\nYou should recreate your macro with at least %u labels.\nClick "
                      "OK to continue with the macro download.",
                      labelLines, static_cast<unsigned>(labels), labelLines);
        if (m_View.ShowBox(message, "Warning", BoxButtons::OkCancel, BoxIcon::None) != BoxAnswer::Ok) {
            m_View.EnableRxTimer(true);
            return;
        }
    }
    m_View.SetCursorType(CURSOR_WAIT);

    bool resized = false;
    // The 5 bytes are a margin. Example: 796 bytes against a room of 800 gives 801 > 800, so the
    // resize path is taken.
    if (static_cast<long>(text.size()) + 5 > room) {
        Echo(kTxColor, "ISAVAIL BUFSIZE\r\n");
        // The short-circuit means IsAvail is asked only when the version is above 8.0.
        bool resizable = m_InterfaceVersion > 8.0 && m_Link.IsAvail("BUFSIZE") != 0;
        if (m_Link.LostInOperation())
            return DownloadLost();
        if (resizable) {
            // Each Wait4LF/DumpRx pair lets the controller's answer arrive and then drops it
            // unread.
            m_Link.Wait4LF(1000);
            m_Link.DumpRx();
            Echo(kInfoColor, "Automatic macro resize.\r\n");
            // Example: 796 bytes of text gives "BUFSIZE NAME 1 924".
            std::string command = "BUFSIZE " + name + " 1 " + std::to_string(text.size() + 128) + "\r";
            m_Link.WriteString(command.c_str());
            Echo(kTxColor, command + "\n");
            m_Link.Wait4LF(1000);
            m_Link.DumpRx();
            resized = true;
        } else {
            m_View.SetCursorType(CURSOR_ARROW);
            m_View.ShowBox(
                "Download macro is larger than current macro size.\nPlease delete macro and remake "
                "it with a larger code size.\nInterface Version 8.4 can do this automatically.\n",
                "Download failed!", BoxButtons::Ok, BoxIcon::None);
            Print(kErrorColor, "Macro failed to download. Increase macro size.\r\n");
            m_View.EnableRxTimer(true);
            return;
        }
    }

    std::string command = "NLOAD " + name + "\r";
    Echo(kTxColor, command);
    Send(command);
    // No reply within 200 ms is taken as the go-ahead to send the lines.
    std::string reply = ReadReply(200);
    if (m_Link.LostInOperation())
        return DownloadLost();
    if (!reply.empty()) {
        if (IsRefusalLine(reply)) {
            Print(kErrorColor, "Error: NLOAD setup command error.\r\n");
            m_View.SetCursorType(CURSOR_ARROW);
            ShowControllerError(ParseErrorCode(reply), "NLOAD");
            // MEND is still sent after a refusal, so any load the controller opened gets ended.
            m_Link.WriteString("MEND\r");
            Echo(kTxColor, "MEND\r\n");
            m_View.EnableRxTimer(true);
            return;
        }
        // Any other reply is shown as a warning and dropped, and the download goes on.
        Print(kErrorColor, "Warning: NLOAD command returned unknown data.\r\n");
        m_Link.DumpRx();
    }

    std::string lastReply;
    // lastReply keeps the reply that broke the count, so its refusal code can be shown below.
    bool sent = DownloadLines(text, lastReply);
    if (m_Link.LostInOperation())
        return DownloadLost();
    if (!sent) {
        m_View.SetCursorType(CURSOR_ARROW);
        Print(kErrorColor, "ERROR: NLOAD size no match\r\n");
        if (IsRefusalLine(lastReply))
            ShowControllerError(ParseErrorCode(lastReply), "NLOAD");
        m_Link.WriteString("MEND\r");
        Echo(kTxColor, "MEND\r\n");
        m_View.EnableRxTimer(true);
        return;
    }
    m_Link.WriteString("MEND\r");
    Echo(kTxColor, "MEND\r\n");
    CheckReply(1000, "NLOAD");
    // Without the controller's word on MEND the macro is not known to be in.
    if (m_Link.LostInOperation())
        return DownloadLost();
    // The refresh re-reads the list so the new size shows. OnMacroRefresh turns the timer back on
    // itself before this method does.
    if (resized)
        OnMacroRefresh();
    m_View.SetCursorType(CURSOR_ARROW);
    m_View.EnableRxTimer(true);
}

// The common exit for a link lost mid-download: it restores the cursor and the receive timer, and
// it sends no MEND.
void MacroOperations::DownloadLost() {
    m_View.SetCursorType(CURSOR_ARROW);
    Print(kErrorColor, "Macro failed to download.\r\n");
    m_View.EnableRxTimer(true);
}

// Each sent line must be acknowledged with its byte count, '\r' included. Example: the view "MOVE
// 1\r" is sent as "MOVE 1\r", so the reply must count 7.
bool MacroOperations::DownloadLines(const std::string &text, std::string &lastReply) {
    for (std::string_view line : splitLines(text)) {
        if (line.empty() || line[0] == '\r')
            continue; // empty lines are neither sent nor counted
        // The line is cut at its first CR or LF, so a CRLF line is sent with a single '\r'.
        std::string sent(line.substr(0, line.find_first_of("\r\n")));
        sent += '\r';
        m_Link.Write(sent.data(), static_cast<uint32_t>(sent.size()));
        Echo(kTxColor, sent);
        lastReply = ReadReply(1500);
        Echo(kRxColor, lastReply);
        // When an acceptance line comes ahead of the count, the count is read from the next line.
        if (IsAcceptanceBeforeCount(lastReply)) {
            lastReply = ReadReply(1500);
            Echo(kRxColor, lastReply);
        }
        if (ParseByteCount(lastReply) != sent.size())
            return false;
    }
    return true;
}
