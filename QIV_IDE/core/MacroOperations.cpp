#include "MacroOperations.h"

#include "ControllerErrorTable.h"

#include <cstdio>
#include <string_view>

int FindMacro(IdeView &view, std::string &name) {
    for (char &c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::string key = name.substr(0, 16);
    int rows = view.RowCount();
    for (int row = 0; row < rows; ++row)
        if (view.GetMacroName(row).substr(0, 16) == key)
            return row;
    return -1;
}

bool IsCommandWord(const std::string &name) {
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F)
            return false;
    return !name.empty();
}

void MacroOperations::Echo(uint32_t colour, const std::string &text) {
    if (m_Verbose && !text.empty())
        Print(colour, text);
}

void MacroOperations::Send(const std::string &command) {
    m_Link.DumpRx();
    m_Link.Write(command.data(), static_cast<uint32_t>(command.size()));
}

std::string MacroOperations::ReadReply(uint32_t ms) {
    uint32_t lf = m_Link.Wait4LF(ms);
    return lf ? m_Link.ReadLine(lf, kLineSize - 1) : std::string();
}

// A listed line may be longer than the link holds at once: its bytes are
// taken as they come, up to its LF, while the controller goes on sending
// (each wait ends 1000 ms after the last byte). A line longer than the
// longest one download sends is cut off there and flagged `tooLong`.
std::string MacroOperations::ReadListedLine(bool &tooLong) {
    tooLong = false;
    std::string line;
    while (m_Link.WaitRx(1000) != 0) {
        // The count and the LF from one look: the take never runs past the LF.
        auto [waiting, lf] = m_Link.GetRxStatus('\n');
        uint32_t take = lf ? lf : waiting;
        line += m_Link.ReadLine(take, take);
        std::string_view content(line);
        if (!content.empty() && content.back() == '\n')
            content.remove_suffix(1);
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        tooLong = content.size() >= kEditorLineSize;
        if (lf || tooLong)
            return line;
    }
    return line; // the rest of a line the controller left unfinished, kept as it came
}

void MacroOperations::CheckReply(uint32_t ms, const char *command) {
    std::string reply = ReadReply(ms);
    if (reply.empty())
        return;
    Echo(kRxColor, reply);
    if (IsRefusalLine(reply))
        ShowControllerError(ParseErrorCode(reply), command);
}

bool MacroOperations::RefuseClosedLink() {
    if (m_Link.IsOpen())
        return false;
    m_View.ShowBox(kLinkClosedText, "Download failed!", BoxButtons::Ok, BoxIcon::None);
    Print(kErrorColor, "Communicatio port not opened. Macro failed to download.\r\n");
    return true;
}

int MacroOperations::ShowControllerError(int code, const char *command) {
    m_View.ShowBox(ControllerErrorMessage(code, command), "QIV Error", BoxButtons::Ok, BoxIcon::None);
    return 1;
}

void MacroOperations::OnCommOpen() {
    if (m_Link.IsOpen()) {
        Print(kErrorColor, "Device already open.\n");
        return;
    }
    // The busy cursor while the link opens: a TCP/IP login may take its time.
    m_View.SetCursorType(CURSOR_WAIT);
    int opened = m_Link.OpenEx(nullptr, 0);
    m_View.SetCursorType(CURSOR_ARROW);
    if (!opened) {
        // The link that failed and the system's reason follow the line, worded
        // as the setup dialog's Test words them: the dialog, closed, told
        // neither. The link ends its line; a type that names no link does not.
        std::string reason = m_Link.OpenFailure();
        if (!reason.empty() && reason.back() != '\n')
            reason += "\r\n";
        Print(kErrorColor, "Failed to Open Comm Port.\n" + reason);
        m_View.SetCommCommands(true, false);
        m_View.UpdatePortPane();
        return;
    }
    Print(kInfoColor, "Com Port Opened.\n");
    CComPort::Operation operation(m_Link);
    Send(std::string("\xFF\x41", 2));
    Send("CR OFF\r");
    m_Link.Wait4LF(500);
    if (uint32_t lf = m_Link.GetRxLen('\n')) {
        // A byte count in answer: a macro load was left pending. End it.
        if (StartsWithDigit(m_Link.ReadLine(lf, kLineSize - 1))) {
            Send("MEND\r");
            m_Link.Wait4LF(500);
            Send("CR OFF\r");
            m_Link.Wait4LF(500);
        }
    }
    CheckInterfaceVersion();
    m_View.UpdatePortPane();
}

void MacroOperations::OnCommClose() {
    Print(kInfoColor, "Closing Comm port\n");
    m_Link.Close();
    m_View.SetCommCommands(true, false);
    m_View.SetInterfacePane(kNoLinkInterfaceText);
    m_View.UpdatePortPane();
}

int MacroOperations::CheckInterfaceVersion() {
    CComPort::Operation operation(m_Link);
    float version = m_Link.GetInterfaceVersion();
    m_InterfaceVersion = version;
    // The link's box has told why nothing answered, and the panes show it closed.
    if (m_Link.LostInOperation())
        return 1;
    if (version == 0.0f) {
        Print(kErrorColor, "WARNING: QIV Interface not found.\n");
        m_View.SetInterfacePane("Interface: MISSING!\n");
        return 1;
    }
    char text[128];
    if (m_InterfaceVersion < 7.9) {
        std::snprintf(text, sizeof text,
                      "WARNING: QIV Interface version (%.1f) incompatable. Contact QIV for updates.\n",
                      m_InterfaceVersion);
        Print(kErrorColor, text);
    }
    m_View.SetCommCommands(false, true);
    std::snprintf(text, sizeof text, "Interface: v%0.1f\n", m_InterfaceVersion);
    m_View.SetInterfacePane(text);
    return 0;
}

void MacroOperations::OnMacroRefresh() {
    if (!m_Link.IsOpen())
        return;
    CComPort::Operation operation(m_Link);
    m_View.EnableRxTimer(false);
    int marked = m_View.SelectionMark();
    std::string markedName = marked >= 0 ? m_View.GetMacroName(marked) : std::string();
    m_View.ClearList();
    // The memory line of an earlier listing does not describe this one.
    m_View.SetListCaption(kListCaption);
    Send("MDIR *\r");
    Echo(kTxColor, "MDIR *\r\n");
    int previousType = 0;
    for (bool first = true;; first = false) {
        std::string line = ReadReply(1000);
        if (line.empty() && first)
            Print(kErrorColor, "WARNING: No macro directory received.\n");
        if (line.empty())
            break;
        Echo(kRxColor, line);
        if (StartsWithDigit(line)) {
            MacroRow row = ParseMacroRow(line, previousType);
            previousType = row.type;
            m_View.AddMacroRow(row);
        } else if (IsMemoryLine(line)) {
            m_View.SetListCaption(MemoryCaption(line));
        } else if (IsAcceptanceLine(line) && !first) {
            break;
        }
    }
    if (marked >= 0) {
        int rows = m_View.RowCount();
        for (int row = 0; row < rows; ++row)
            if (m_View.GetMacroName(row).substr(0, 16) == markedName.substr(0, 16)) {
                m_View.SelectRow(row);
                break;
            }
    }
    m_View.EnableRxTimer(true);
}

void MacroOperations::OnMacroUpload() {
    int row = m_View.GetSelectedRow();
    if (row < 0)
        return;
    // Nothing can come: the editor keeps its text.
    if (!m_Link.IsOpen()) {
        m_View.ShowBox(kLinkClosedText, "Upload failed!", BoxButtons::Ok, BoxIcon::None);
        return;
    }
    CComPort::Operation operation(m_Link);
    m_View.SetCursorType(CURSOR_WAIT);
    m_View.EnableRxTimer(false);
    std::string name = m_View.GetMacroName(row);
    std::string command = "MLIST " + name + " \r";
    Send(command);
    Echo(kTxColor, command);
    // The macro replaces the editor's text once the controller has listed
    // it; a refused or unanswered listing leaves the text there.
    std::string text;
    bool listed = false;
    bool unended = false; // the controller fell silent before the end line
    int number = 0;
    for (;;) {
        bool tooLong = false;
        std::string line = ReadListedLine(tooLong);
        // A listing cut off by a lost link is not the macro.
        if (m_Link.LostInOperation()) {
            listed = false;
            break;
        }
        if (line.empty()) {
            unended = true;
            break;
        }
        ++number;
        if (tooLong) {
            // Cutting the line would show another macro than the controller holds.
            char message[256];
            std::snprintf(message, sizeof message,
                          "Line %d of %s is longer than %zu characters.\nThe macro was not uploaded.", number,
                          name.c_str(), kEditorLineSize - 1);
            m_Link.DumpRx();
            m_View.ShowBox(message, "Upload failed!", BoxButtons::Ok, BoxIcon::None);
            listed = false;
            break;
        }
        Echo(kRxColor, line);
        listed = true;
        if (line[0] != ':') {
            text += line;
            continue;
        }
        if (IsRefusalLine(line)) {
            ShowControllerError(ParseErrorCode(line), "MLIST");
            listed = false;
        }
        break;
    }
    if (listed) {
        m_View.ClearEditor();
        m_View.AppendEditor(text);
    }
    // Without its end line the listing may be any part of the macro, or none
    // of it: an editor left as it was, or holding a few lines, must not pass
    // for the macro.
    if (unended && listed)
        Print(kErrorColor,
              "WARNING: Macro listing cut short: the controller did not answer. The editor holds "
              "only the lines received.\n");
    else if (unended)
        Print(kErrorColor, "WARNING: No macro listing received: the controller did not answer. The editor "
                           "keeps its text.\n");
    m_View.SetCursorType(CURSOR_ARROW);
    m_View.EnableRxTimer(true);
    m_View.FocusTerminalEnd();
}

void MacroOperations::CreateMacro(std::string name, int args, int size, int labels) {
    if (!IsCommandWord(name)) {
        m_View.ShowBox("Macro Name can not hold blanks or control characters.", "Name Error", BoxButtons::Ok,
                       BoxIcon::None);
        return;
    }
    if (FindMacro(m_View, name) >= 0) {
        m_View.ShowBox("This name already exists.", "New macro failed", BoxButtons::Ok, BoxIcon::None);
        return;
    }
    CComPort::Operation operation(m_Link);
    m_View.EnableRxTimer(false);
    std::string command = "MLOAD " + name + " " + std::to_string(args) + " " + std::to_string(size) + " " +
                          std::to_string(labels) + "\rMEND\r";
    Send(command);
    Echo(kTxColor, command + "\n");
    CheckReply(1000, "MLOAD");
    OnMacroRefresh();
    if (int row = FindMacro(m_View, name); row >= 0)
        m_View.SelectRow(row);
    m_View.EnableRxTimer(true);
}

void MacroOperations::OnMacroDelete() {
    int row = m_View.GetSelectedRow();
    if (row < 0)
        return;
    std::string name = m_View.GetMacroName(row);
    if (m_View.ShowBox("Are your sure you want to delete " + name + "?", "Confirm", BoxButtons::YesNo,
                       BoxIcon::None) != BoxAnswer::Yes)
        return;
    CComPort::Operation operation(m_Link);
    m_View.EnableRxTimer(false);
    std::string command = "MDELETE " + name + " \r";
    Echo(kTxColor, command);
    Send(command);
    CheckReply(1000, "MDELETE");
    OnMacroRefresh();
    m_View.EnableRxTimer(true);
}

void MacroOperations::OnMacroRun() {
    int row = m_View.GetSelectedRow();
    if (row < 0)
        return;
    CComPort::Operation operation(m_Link);
    std::string command = m_View.GetMacroName(row) + " \r";
    Echo(kTxColor, command);
    Send(command);
}

void MacroOperations::OnMacroStop() {
    int row = m_View.GetSelectedRow();
    if (row < 0)
        return;
    CComPort::Operation operation(m_Link);
    m_View.EnableRxTimer(false);
    std::string command = "MSTOP " + m_View.GetMacroName(row) + " \r";
    Echo(kTxColor, command);
    Send(command);
    CheckReply(1000, "MSTOP");
    OnMacroRefresh();
    m_View.EnableRxTimer(true);
}
