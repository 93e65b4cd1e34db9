// Whole files between the PC and the controller's file store: LOAD sends a
// file in chunks of 256 bytes, RETRIEVE fetches one until the line falls
// silent for two seconds.
#include "MacroOperations.h"

#include "sys/files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr size_t kChunk = 256;
constexpr uint32_t kRetrieveRead = 512;

std::string baseName(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The transfer ends once the controller has been silent this long.
constexpr uint32_t kRetrieveSilence = 2500;

} // namespace

void MacroOperations::OnUploadBinary() {
    if (RefuseClosedLink())
        return;
    std::optional<std::string> path = m_View.FileDialog(false, "qiv", m_PathName, kMacroFileFilter);
    if (!path)
        return;
    m_PathName = *path;
    if (m_PathName.empty())
        return;
    std::string name = baseName(m_PathName).substr(0, 16);
    if (!IsCommandWord(name)) {
        m_View.ShowBox("The file name \"" + name +
                           "\" holds blanks or control characters.\nPlease rename the "
                           "file before uploading it.",
                       "Error:", BoxButtons::Ok, BoxIcon::None);
        return;
    }
    // The size is known before anything is read: a FIFO or a device would
    // never end, and a file too large is refused without loading it.
    std::string reason;
    uint64_t size = 0;
    int fd = sys::openRegularFile(m_PathName, INT_MAX, reason, &size);
    if (fd < 0 && (errno == EINVAL || errno == EISDIR)) {
        m_View.ShowBox("\"" + m_PathName + "\" is not a regular file.", "Error:", BoxButtons::Ok,
                       BoxIcon::None);
        return;
    }
    if (fd < 0 && errno == EFBIG) {
        m_View.ShowBox("The file is too large to upload.", "Error:", BoxButtons::Ok, BoxIcon::None);
        return;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> file(fd < 0 ? nullptr : ::fdopen(fd, "rb"), &std::fclose);
    if (fd >= 0 && !file)
        ::close(fd);
    Print(kInfoColor, "Binary File Upload starting.\n");
    CComPort::Operation operation(m_Link);
    m_View.EnableRxTimer(false);
    m_View.SetCursorType(CURSOR_WAIT);

    // Completion is told only of an upload whose every chunk went out and
    // was answered: an unreadable file, a chunk left unanswered or a link
    // lost on the way (its box has told why) end it without that line.
    auto finish = [&](bool completed) {
        m_View.SetCursorType(CURSOR_ARROW);
        m_View.EnableRxTimer(true);
        if (completed && !m_Link.LostInOperation())
            Print(kInfoColor, "Binary File Upload Completed.\n");
    };
    if (!file) {
        m_View.ShowBox("Failed to read file", "Error:", BoxButtons::Ok, BoxIcon::None);
        finish(false);
        return;
    }

    std::string command = "LOAD " + name + " " + std::to_string(size) + "\r";
    Echo(kTxColor, command);
    Send(command);
    if (std::string reply = ReadReply(200); !reply.empty()) {
        if (IsRefusalLine(reply)) {
            Print(kErrorColor, "Error: LOAD setup command error.\r\n");
            m_View.SetCursorType(CURSOR_ARROW);
            ShowControllerError(ParseErrorCode(reply), "LOAD");
            m_View.EnableRxTimer(true);
            return;
        }
        if (!IsAcceptanceLine(reply)) {
            Print(kErrorColor, "Warning: LOAD command returned unknown data.\r\n");
            m_Link.DumpRx();
        }
    }
    char chunk[kChunk];
    uintmax_t offset = 0;
    for (; offset < size; offset += kChunk) {
        uint32_t n = static_cast<uint32_t>(std::min<uintmax_t>(kChunk, size - offset));
        if (std::fread(chunk, 1, n, file.get()) != n) {
            // The file changed under us: the controller waits for bytes that will not come.
            m_View.ShowBox("Failed to read file", "Error:", BoxButtons::Ok, BoxIcon::None);
            break;
        }
        m_Link.Write(chunk, n);
        std::string reply = ReadReply(200);
        if (!reply.empty())
            Print(kTxColor, reply);
        else
            Print(kErrorColor, "ERROR in Download.\r\n");
        Echo(kTxColor, reply);
        if (reply.empty())
            break;
    }
    finish(offset >= size);
}

void MacroOperations::OnDownloadBinary() {
    int row = m_View.GetSelectedRow();
    // A closed link would leave the chosen file emptied.
    if (row < 0 || RefuseClosedLink())
        return;
    std::string name = m_View.GetMacroName(row);
    m_PathName = name;
    // A name with a point keeps its own extension (without the point, which
    // the filter and the dialog add).
    std::string extension = "bas";
    if (size_t dot = name.find('.', 1); dot != std::string::npos && dot + 1 < name.size())
        extension = name.substr(dot + 1);
    std::string filter = "FILES (*" + extension + ")|*." + extension + "||";
    m_View.ShowBox(name, kAppName, BoxButtons::Ok, BoxIcon::None);
    std::optional<std::string> path = m_View.FileDialog(true, extension, m_PathName, filter);
    if (!path)
        return;
    m_PathName = *path;
    if (m_PathName.empty())
        return;

    Print(kInfoColor, "Starting Binary Download.\n");
    // A folder, FIFO or device is refused before anything is asked of the
    // controller; the file itself is written once the macro is all here.
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(m_PathName, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        m_View.ShowBox("Failed to save file", "Error:", BoxButtons::Ok, BoxIcon::None);
        m_View.EnableRxTimer(true);
        Print(kInfoColor, "Binary downlaod completed.\n");
        return;
    }
    CComPort::Operation operation(m_Link);
    m_View.EnableRxTimer(false);
    std::string command = "RETRIEVE " + name + " \r";
    Send(command);
    Echo(kTxColor, command);
    char buffer[kRetrieveRead];
    std::string content;
    for (;;) {
        uint32_t waiting = m_Link.WaitRx(kRetrieveSilence);
        if (waiting == 0)
            break;
        uint32_t got = m_Link.Read(buffer, std::min(waiting, kRetrieveRead), false);
        if (got == 0)
            break;
        content.append(buffer, got);
        Echo(kRxColor, std::string(buffer, got));
    }
    if (!sys::replaceFile(m_PathName, content, sys::FileAccess::Document))
        m_View.ShowBox("Failed to save file", "Error:", BoxButtons::Ok, BoxIcon::None);
    m_View.SetCursorType(CURSOR_ARROW);
    m_View.EnableRxTimer(true);
    // The file holds what came before the link was lost, which may be a part.
    if (m_Link.LostInOperation())
        Print(kErrorColor,
              "ERROR: The link was closed during the binary download. The file may be incomplete.\n");
    else
        Print(kInfoColor, "Binary downlaod completed.\n");
}
