// The macro operations of the IDE on its controller link: opening the link,
// the version check, the directory, upload, download, create, delete, run
// and stop, and the binary file transfers. Each runs to its end on the
// calling thread; the receive timer is off while it talks to the link.
#pragma once

#include "ComPort.h"
#include "IdeView.h"

#include <string>

inline constexpr const char *kMacroFileFilter = "Qiv Macro Files (*.qiv)|*.qiv|All Files (*.*)|*.*||";
inline constexpr const char *kAppName = "QIV_IDE";
inline constexpr const char *kListCaption = "Macro Directory";
// The interface pane while no link is open: no interface can answer.
inline constexpr const char *kNoLinkInterfaceText = "Interface: closed\n";
inline constexpr const char *kLinkClosedText =
    "Communication not openned.\nPlease open a communication port first.\n";

class MacroOperations {
public:
    static constexpr size_t kLineSize = 1024;       // reply line buffer
    static constexpr size_t kEditorLineSize = 8192; // longest macro line sent

    MacroOperations(CComPort &link, IdeView &view) : m_Link(link), m_View(view) {}

    void OnCommOpen();
    void OnCommClose();
    int CheckInterfaceVersion();
    void OnMacroRefresh();
    void OnMacroUpload();
    void OnMacroDownload();
    void CreateMacro(std::string name, int args, int size, int labels);
    void OnMacroDelete();
    void OnMacroRun();
    void OnMacroStop();
    void OnUploadBinary();
    void OnDownloadBinary();

    int ShowControllerError(int code, const char *command);

    double m_InterfaceVersion = 0.0;
    bool m_Verbose = false;
    std::string m_PathName;

private:
    void Print(uint32_t colour, const std::string &text) { m_View.TermPrint(colour, text); }
    // Prints only while verbose: sent text navy, received text green.
    void Echo(uint32_t colour, const std::string &text);
    void Send(const std::string &command);
    // Waits up to `ms` for a reply line and reads it; empty when none came.
    std::string ReadReply(uint32_t ms);
    // One line of a macro listing with its LF (without it when the
    // controller fell silent within the line); `tooLong` when the line is
    // longer than any macro line; empty when nothing more came.
    std::string ReadListedLine(bool &tooLong);
    // One-line reply of MLOAD, MDELETE and MSTOP: echoed, refusals shown.
    void CheckReply(uint32_t ms, const char *command);
    // With the link closed: says so and returns true.
    bool RefuseClosedLink();
    // Sends the editor's lines; false at the first reply that is not the
    // line's byte count.
    bool DownloadLines(const std::string &text, std::string &lastReply);
    // Ends a download whose link failed: its box has told why, nothing more
    // is sent, and the download is reported as failed.
    void DownloadLost();
    bool CheckMacroLines(const std::string &text, unsigned &labelLines);

    CComPort &m_Link;
    IdeView &m_View;
};

// True when `name` may stand in a command line: no blank, no control character.
bool IsCommandWord(const std::string &name);
