// The file operations under a key beyond those of sys/files.h: its folders
// and the lock that writers of one key take in turn.
#pragma once

#include <string>
#include <vector>

namespace registry::storage {

// Creates `folder` and the folders above it (0700) when they are missing;
// those it made are added to `made`, the outermost first.
bool makeFolders(const std::string &folder, std::vector<std::string> &made);
// Removes the folders makeFolders made (when they are empty), innermost first.
void removeFolders(const std::vector<std::string> &made);
// True when a new file can be made in `folder`, as replacing a key needs.
bool canCreateIn(const std::string &folder);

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
