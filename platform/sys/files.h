// Whole-file reads and the atomic replacement of a file: a reader (or a
// crash) sees the old content or the new, never a part, and a failed save
// leaves the old file as it was.
#pragma once

#include <string>
#include <sys/types.h>

namespace sys {

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string &path);
// Reads the whole file. False, with errno set, when it cannot be read.
bool readFile(const std::string &path, std::string &text);

// Who may read a replaced file: only its owner (settings), or as a document
// (an existing file keeps its permissions, a new one gets 0666 less the
// process's umask).
enum class FileAccess { OwnerOnly, Document };

// Replaces `path` with `text`: a temporary file beside it, fsync, rename.
// False, with errno set, when it failed; the old file is then untouched.
bool replaceFile(const std::string &path, const std::string &text, FileAccess access = FileAccess::OwnerOnly);

} // namespace sys
