// Whole-file reads of files a user may have chosen, and the atomic
// replacement of a file: a reader (or a crash) sees the old content or the
// new, never a part, and a failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace sys {

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string &path);

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes. The open does not block (a FIFO without a writer, a terminal) and
// the file is checked with fstat before anything is read, so a FIFO, a
// device or a file too large is refused at once. Returns the descriptor
// (the caller closes it) and, in `size`, the file's size; -1 when refused,
// with errno set and `reason` saying why: "not a regular file",
// "file too large" or the system's text for errno.
int openRegularFile(const std::string &path, uint64_t limit, std::string &reason, uint64_t *size = nullptr);

// Reads the whole of a regular file of at most `limit` bytes (as
// openRegularFile). False, with errno set and `reason` saying why, when it
// cannot be read; `text` is then empty. A file that grows past the limit
// while it is read is refused too.
bool readFile(const std::string &path, std::string &text, uint64_t limit, std::string &reason);

// Reads the first `count` bytes of a regular file (all of it when shorter),
// opened as openRegularFile does. False, with errno set and `reason` saying
// why, when it cannot be read.
bool readFileStart(const std::string &path, std::string &text, uint64_t count, std::string &reason);

// Who may read a replaced file: only its owner (settings), or as a document
// (an existing file keeps its permissions, a new one gets 0666 less the
// process's umask).
enum class FileAccess { OwnerOnly, Document };

// Replaces the file `path` names with `text`. A symbolic link is followed to
// its target, which gets the new content (the link stays a link). A file
// with other hard links is rewritten in place so that every name sees the
// new content. Otherwise the content goes to a temporary file beside the
// target, is flushed and renamed over it, so that the replacement is atomic.
// Anything but a regular file (a folder, FIFO or device) is refused
// (EISDIR, EINVAL) and left as it is. False, with errno set, when it failed;
// the old file is then untouched (except after a failed in-place write).
bool replaceFile(const std::string &path, const std::string &text, FileAccess access = FileAccess::OwnerOnly);

} // namespace sys
