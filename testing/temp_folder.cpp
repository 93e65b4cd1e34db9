#include "testing/temp_folder.h"

#include "sys/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace {

// The folders of this process that are still there. A forked child inherits
// the list but owns none of them: its exit leaves its parent's folders alone.
struct Live {
    std::mutex lock;
    std::vector<std::pair<std::string, pid_t>> folders;
};

Live &live() {
    // Never destroyed, so that it outlives every exit handler.
    static Live *l = new Live;
    return *l;
}

void removeWhatIsLeft() {
    Live &l = live();
    std::lock_guard<std::mutex> guard(l.lock);
    for (const auto &[folder, owner] : l.folders)
        if (owner == getpid()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    l.folders.clear();
}

void track(const std::string &folder) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(removeWhatIsLeft); });
    Live &l = live();
    std::lock_guard<std::mutex> guard(l.lock);
    l.folders.emplace_back(folder, getpid());
}

void forget(const std::string &folder) {
    Live &l = live();
    std::lock_guard<std::mutex> guard(l.lock);
    std::erase_if(l.folders, [&](const auto &f) { return f.first == folder; });
}

} // namespace

TempFolder::TempFolder(const std::string &prefix) {
    const char *base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    folder_ = pattern;
    track(folder_);
}

TempFolder::~TempFolder() {
    forget(folder_);
    // Something still writing there (a thread the test left running) makes
    // the removal fail; say so rather than leave the folder in silence.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    if (error)
        std::fprintf(stderr, "cannot remove %s: %s\n", folder_.c_str(), error.message().c_str());
}

std::string TempFolder::path(const std::string &name) const {
    return folder_ + "/" + name;
}

std::string TempFolder::write(const std::string &name, const std::string &content) const {
    std::string file = path(name);
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string TempFolder::write(const std::string &name, const std::vector<uint8_t> &content) const {
    return write(name, std::string(content.begin(), content.end()));
}

std::string readText(const std::string &path) {
    std::string text, reason;
    sys::readFile(path, text, UINT64_MAX, reason);
    return text;
}

std::vector<uint8_t> readBytes(const std::string &path) {
    std::string text = readText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

TmpDirAt::TmpDirAt(const std::string &folder) {
    if (const char *old = std::getenv("TMPDIR"))
        old_ = old;
    setenv("TMPDIR", folder.c_str(), 1);
}

TmpDirAt::~TmpDirAt() {
    old_ ? setenv("TMPDIR", old_->c_str(), 1) : unsetenv("TMPDIR");
}
