/*
 * Creates and removes a key's folders, probes whether a folder accepts new files, and holds an
 * exclusive flock for the life of one WriteLock object. makeFolders records each folder it made,
 * so removeFolders can undo exactly those, innermost first.
 */
#include "registry/key_storage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry::storage {
namespace {

// A new 0600 file named after `base`; returns its descriptor and fills `path`.
int makeTemporary(const std::string &base, std::string &path) {
    path = base + ".XXXXXX";
    return ::mkostemp(path.data(), O_CLOEXEC);
}

} // namespace

bool makeFolders(const std::string &folder, std::vector<std::string> &made) {
    // The search starts at index 1 to skip the leading slash of an absolute path. For example,
    // "/a/b" tries "/a" and then "/a/b", and never the empty prefix.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) == 0)
            made.push_back(part);
        else if (errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir also reports EEXIST for a file, so the path is checked to be a folder.
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void removeFolders(const std::vector<std::string> &made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        ::rmdir(it->c_str());
}

bool canCreateIn(const std::string &folder) {
    std::string path;
    int fd = makeTemporary(folder + "/.probe", path);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

WriteLock::WriteLock(const std::string &lockPath) {
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    // A signal during the wait leads to a retry. Any other failure closes the file and restores
    // flock's errno for the caller's message.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int error = errno;
            ::close(fd_);
            fd_ = -1;
            errno = error;
            return;
        }
    }
}

WriteLock::~WriteLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace registry::storage
