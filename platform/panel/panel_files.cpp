/*
 * Finds a panel file by name and turns it into a live Panel. findPanelFile searches the
 * executable's folder and then the folders given to addPanelFolder. loadPanel reads the file,
 * parses it with parsePanelFile, checks that each callback it names is registered with core(),
 * then builds the Panel, binds the callbacks and registers it with core(). Every failure goes
 * through failLoad, which stores the message in core().lastError and prints it.
 */
#include "panel/panel_files.h"

#include "panel/core.h"
#include "panel/panel_file.h"
#include "panel/panel_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace panel {
namespace {

// Allocated once and never freed, so it stays usable even during static destruction.
std::vector<std::string> &extraFolders() {
    static auto *folders = new std::vector<std::string>;
    return *folders;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

int failLoad(int code, const std::string &message) {
    core().lastError = message;
    std::fprintf(stderr, "%s\n", message.c_str());
    return code;
}

} // namespace

void addPanelFolder(const std::string &folder) {
    extraFolders().push_back(folder);
}

std::string findPanelFile(const std::string &name) {
    namespace fs = std::filesystem;
    // Only a plain file name: a panel file is never taken from elsewhere.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    std::vector<fs::path> folders;
    std::error_code ec;
    // The running executable's folder comes first, found through /proc/self/exe; if that link
    // cannot be read, only the added folders are searched.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        folders.push_back(exe.parent_path());
    for (const std::string &f : extraFolders())
        folders.emplace_back(f);
    std::string wanted = lower(name);
    for (const fs::path &folder : folders) {
        // A folder that cannot be listed is skipped; the first entry whose lower-cased name
        // matches and that is a regular file wins.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (lower(it->path().filename().string()) == wanted && it->is_regular_file(ec))
                return it->path().string();
        }
        ec.clear();
    }
    return {};
}

int loadPanel(int parentHandle, QWidget *container, QWidget *owner, const std::string &fileName,
              int panelId) {
    std::string path = findPanelFile(fileName);
    if (path.empty())
        return failLoad(UIE_FILE_NOT_FOUND, "panel file \"" + fileName + "\" not found");
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        // Reading one byte past the limit lets an oversized file reach parsePanelFile over the
        // limit, where it is refused.
        text.resize(kMaxPanelFileSize + 1);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(std::size_t(in.gcount()));
    }
    // Reaching the end of the file also sets the fail bit, so only a failure before the end counts
    // as unreadable.
    if (!in.eof() && !in)
        return failLoad(UIE_FILE_NOT_FOUND, path + ": cannot be read");
    ParseResult parsed = parsePanelFile(text);
    if (!parsed.file) {
        std::string where = parsed.error.line ? " line " + std::to_string(parsed.error.line) : "";
        return failLoad(UIE_BAD_FILE_FORMAT, path + where + ": " + parsed.error.message);
    }
    const PanelDef *def = parsed.file->find(panelId);
    if (!def)
        return failLoad(UIE_PANEL_NOT_FOUND, path + ": no panel " + std::to_string(panelId));
    // Callbacks are checked before the Panel is built, so a missing one leaves nothing half made.
    for (const ControlDef &c : def->controls) {
        std::string name = c.text("callback");
        if (!name.empty() && !core().callbacks.count(name))
            return failLoad(UIE_CALLBACK_NOT_REGISTERED, path + " line " + std::to_string(c.line) +
                                                             ": callback " + name + " is not registered");
    }
    auto made = std::make_unique<Panel>(*def, path, container, owner, parentHandle);
    for (const auto &c : made->controls())
        if (!c->callbackName.empty())
            c->callback = core().callbacks[c->callbackName];
    // Returns the handle that core().add gives the panel.
    return core().add(std::move(made));
}

} // namespace panel
