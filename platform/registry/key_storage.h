// The file operations under a key: whole-file reads, atomic replacement and
// the lock that writers of one key take in turn.
#pragma once

#include <string>

namespace registry::storage {

// The folder that holds `path`.
std::string folderOf(const std::string &path);
// Reads the whole file. False, with errno set, when it cannot be read.
bool readFile(const std::string &path, std::string &text);
// Creates `folder` and the folders above it (0700) when they are missing.
bool makeFolders(const std::string &folder);
// True when a new file can be made in `folder`, as replacing a key needs.
bool canCreateIn(const std::string &folder);
// Replaces `path` with `text` so that a reader sees the old file or the new
// one, never a part: a 0600 temporary file beside it, fsync, rename.
bool replaceFile(const std::string &path, const std::string &text);

// An exclusive lock on a lock file, held until destruction. Writers take it
// around their read-modify-write so that none loses another's value.
class WriteLock {
public:
    explicit WriteLock(const std::string &lockPath);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace registry::storage
