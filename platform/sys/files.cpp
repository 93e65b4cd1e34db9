#include "sys/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

bool writeAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t r = ::write(fd, text.data() + done, text.size() - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

// Reads the regular file `path` of at most `limit` bytes until its end or
// `max` bytes. False, with errno kept, `reason` set and `text` empty, when
// it cannot be read.
bool readRegularFile(const std::string &path, uint64_t limit, uint64_t max, std::string &text,
                     std::string &reason) {
    text.clear();
    int fd = openRegularFile(path, limit, reason);
    if (fd < 0)
        return false;
    char buffer[4096];
    int error = 0;
    while (text.size() < max) {
        ssize_t r =
            ::read(fd, buffer, static_cast<size_t>(std::min<uint64_t>(sizeof buffer, max - text.size())));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            error = errno;
            reason = std::strerror(error);
            text.clear();
            break;
        }
        if (r == 0)
            break;
        text.append(buffer, static_cast<size_t>(r));
    }
    ::close(fd);
    errno = error;
    return error == 0;
}

// The process's umask, read without changing it (umask() would, for a moment).
mode_t currentUmask() {
    FILE *status = std::fopen("/proc/self/status", "re");
    mode_t mask = 022;
    if (!status)
        return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "Umask:", 6) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
            break;
        }
    std::fclose(status);
    return mask;
}

mode_t modeFor(const std::string &path, FileAccess access) {
    if (access == FileAccess::OwnerOnly)
        return 0600;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// The file that `path` names once its symbolic links are followed (the
// target of a dangling link too, so that saving creates it). Only the last
// component matters: a rename acts on the folder entry itself.
bool followLinks(const std::string &path, std::string &target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string link(PATH_MAX, '\0');
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(static_cast<size_t>(n));
        target = link.front() == '/' ? link : folderOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// A file with other hard links keeps its inode, so that every name sees
// the new content; a rename would split them.
bool rewriteInPlace(const std::string &path, const std::string &text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written =
        writeAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

} // namespace

std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int openRegularFile(const std::string &path, uint64_t limit, std::string &reason, uint64_t *size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        reason = std::strerror(error);
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        reason = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > limit) {
        error = EFBIG;
        reason = "file too large";
    }
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if (size)
        *size = static_cast<uint64_t>(st.st_size);
    return fd;
}

bool readFile(const std::string &path, std::string &text, uint64_t limit, std::string &reason) {
    // One byte past the limit tells a file that grew while it was read.
    if (!readRegularFile(path, limit, limit == UINT64_MAX ? limit : limit + 1, text, reason))
        return false;
    if (text.size() <= limit)
        return true;
    text.clear();
    reason = "file too large";
    errno = EFBIG;
    return false;
}

bool readFileStart(const std::string &path, std::string &text, uint64_t count, std::string &reason) {
    return readRegularFile(path, UINT64_MAX, count, text, reason);
}

bool replaceFile(const std::string &path, const std::string &text, FileAccess access) {
    std::string target;
    if (!followLinks(path, target))
        return false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // A folder, FIFO or device is never replaced by a file of ours.
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        if (st.st_nlink > 1)
            return rewriteInPlace(target, text);
    }
    const mode_t mode = modeFor(target, access);
    const std::string folder = folderOf(target);
    // A short name: the target's own name may be as long as a name can be.
    std::string temporary = folder + "/.qiv.XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = written ? errno : error;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    // The rename itself lasts only once the folder is on disk too.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace sys
