// Run-list files (.ovx): a line "cnt N", then the N run-list lines, each
// with its line end (CR LF as written; LF alone is read as well).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lines of a run-list file's text, or false when its first line is not
// "cnt N" with N >= 0 (then `lines` is untouched). The lines are taken as
// they stand (leading blanks kept), cut at RUN_LINE_MAX characters; a file
// that holds fewer than N lines gives those it holds, and what follows the
// N lines is not read.
bool ovx_parse(const std::string &text, std::vector<std::string> &lines);

// The text of a run-list file that holds `lines`.
std::string ovx_format(const std::vector<std::string> &lines);

// The longest count line read: "cnt", a few blanks and up to nine digits.
inline constexpr uint64_t OVX_COUNT_LINE_MAX = 64;

// The largest size of a run-list file that starts with `start` (at least
// its count line): the count line and N lines of RUN_LINE_MAX characters
// with CR LF. 0 when `start` does not begin with a count line.
uint64_t ovx_size_limit(const std::string &start);

// Reads the file at `path`, a regular file within ovx_size_limit: false with `error` set to the reason when
// it cannot be read or is no run-list file.
bool ovx_read(const std::string &path, std::vector<std::string> &lines, std::string &error);

// Writes the file at `path` through a temporary file renamed over it, so
// that a failed write keeps the old file; false with `error` set when it
// could not be written.
bool ovx_write(const std::string &path, const std::vector<std::string> &lines, std::string &error);
