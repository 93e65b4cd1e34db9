/*
 * Maps a backslash key path to a .reg file under the root folder and keeps a Key's values in
 * memory, read from that file when the key is opened. create makes any missing folders and, under
 * the key's lock file, an empty key file before loading it. openReadOnly only loads. Queries
 * answer from values_ alone. Each set call takes the lock, parses the file again, merges its one
 * value, replaces the file and only then adopts the merged set. writable_, set last by createIn,
 * gates every write.
 */
#include "registry/key_storage.h"
#include "registry/registry.h"
#include "registry/value_names.h"
#include "sys/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace registry {
namespace {

// HOME wins when it is set and non-empty. Otherwise the password entry of the real user id is
// consulted. An empty result leaves rootPath with no root, and every key path then maps to no
// file.
std::string homeFolder() {
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd *found = nullptr;
    // Room for the strings of the passwd entry. When it is too small, getpwuid_r fails and the
    // home folder counts as unknown.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// ROOT/SOFTWARE/Vesk/QIV_DLL.reg for "SOFTWARE\Vesk\QIV_DLL"; empty for a
// path with an empty part or a part that would leave its folder.
std::string keyFilePath(const std::string &keyPath) {
    std::string root = rootPath();
    if (root.empty())
        return {};
    std::string file = root;
    size_t start = 0;
    for (;;) {
        size_t end = keyPath.find('\\', start);
        std::string part = keyPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // With root /r, "A\B" gives /r/A/B.reg. "A\\B", "A\" and "" each yield an empty part and
        // are refused. A '/' inside a part would add a folder level that the key path does not
        // show.
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return {};
        file += "/" + part;
        if (end == std::string::npos)
            return file + ".reg";
        start = end + 1;
    }
}

// A key holds a few dozen short values; a file far larger is not a key.
constexpr uint64_t kKeyFileLimit = 1 << 20;

void report(const std::string &file, const std::string &what) {
    std::cerr << "registry: " << file << ": " << what << '\n';
}

// Parses a key file, passing every skipped line on to stderr.
std::map<std::string, Value> parseReported(const std::string &file, const std::string &text) {
    std::string warnings;
    auto values = parseKeyFile(text, &warnings);
    size_t start = 0;
    for (size_t end; (end = warnings.find('\n', start)) != std::string::npos; start = end + 1)
        report(file, warnings.substr(start, end - start));
    return values;
}

} // namespace

std::string rootPath() {
    if (const char *root = std::getenv("QIV_REGISTRY"); root && *root)
        return root;
    // A relative XDG_CONFIG_HOME is invalid and is ignored.
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/qiv/registry";
    std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config/qiv/registry";
}

bool Key::create(const std::string &path) {
    close();
    std::string file = keyFilePath(path);
    std::vector<std::string> made;
    // The folders must exist before the lock file can be opened, because it sits beside the key
    // file.
    if (!file.empty() && storage::makeFolders(sys::folderOf(file), made) && createIn(file, path))
        return true;
    // A key that could not be made leaves no folders behind.
    if (!made.empty())
        ::unlink((file + ".lock").c_str());
    storage::removeFolders(made);
    return false;
}

bool Key::createIn(const std::string &file, const std::string &path) {
    // The lock is taken before the stat. Otherwise two creators could both see no file, and one
    // could overwrite values the other has already stored.
    storage::WriteLock lock(file + ".lock");
    if (!lock.held())
        return false;
    struct stat info;
    if (::stat(file.c_str(), &info) != 0) {
        // A new key exists from its creation on, empty until a value is set.
        if (errno != ENOENT || !sys::replaceFile(file, formatKeyFile(path, {})))
            return false;
    } else if (!storage::canCreateIn(sys::folderOf(file))) {
        return false;
    }
    file_ = file;
    path_ = path;
    // writable_ is set only after a successful load, so a key whose file cannot be read stays
    // closed and refuses writes.
    if (!load())
        return false;
    writable_ = true;
    return true;
}

bool Key::openReadOnly(const std::string &path) {
    close();
    file_ = keyFilePath(path);
    path_ = path;
    return !file_.empty() && load();
}

void Key::close() {
    file_.clear();
    path_.clear();
    open_ = false;
    writable_ = false;
    values_.clear();
}

bool Key::load() {
    std::string text, reason;
    if (!sys::readFile(file_, text, kKeyFileLimit, reason)) {
        // A missing file is the normal answer for an absent key, so it is not reported.
        if (errno != ENOENT)
            report(file_, "cannot read: " + reason);
        file_.clear();
        path_.clear();
        return false;
    }
    values_ = parseReported(file_, text);
    open_ = true;
    return true;
}

Type Key::queryType(const std::string &name) const {
    auto it = findValue(values_, name);
    return it == values_.end() ? Type::None : it->second.type;
}

bool Key::queryDWord(const std::string &name, uint32_t &out) const {
    auto it = findValue(values_, name);
    if (it == values_.end() || it->second.type != Type::DWord)
        return false;
    out = it->second.dword;
    return true;
}

bool Key::queryString(const std::string &name, std::string &out) const {
    auto it = findValue(values_, name);
    if (it == values_.end() || (it->second.type != Type::String && it->second.type != Type::ExpandString))
        return false;
    out = it->second.text;
    return true;
}

bool Key::setDWord(const std::string &name, uint32_t value) {
    return store(name, Value{Type::DWord, value, {}});
}

bool Key::setString(const std::string &name, const std::string &value, Type type) {
    if (type != Type::String && type != Type::ExpandString)
        return false;
    return store(name, Value{type, 0, value});
}

bool Key::store(const std::string &name, const Value &value) {
    // A name with a line break would be dropped by formatKeyFile, so the value would silently
    // vanish.
    if (!writable_ || name.find('\n') != std::string::npos)
        return false;
    storage::WriteLock lock(file_ + ".lock");
    // When the lock failed, errno still holds the reason that WriteLock kept.
    std::string text, reason = lock.held() ? "" : std::strerror(errno);
    // Another process may have written other values since this key was
    // opened: they are read again under the lock and kept.
    if (!lock.held() || (!sys::readFile(file_, text, kKeyFileLimit, reason) && errno != ENOENT)) {
        report(file_, "cannot update: " + reason);
        return false;
    }
    auto values = parseReported(file_, text);
    putValue(values, name, value);
    if (!sys::replaceFile(file_, formatKeyFile(path_, values))) {
        report(file_, std::string("cannot write: ") + std::strerror(errno));
        return false;
    }
    // values_ takes the merged set, so queries now also see the values that other processes wrote.
    values_ = std::move(values);
    return true;
}

} // namespace registry
