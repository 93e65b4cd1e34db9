/*
 * Reads and writes run-list files: a "cnt N" line, then N lines. ovx_read first reads only the
 * start of the file and derives a size ceiling from the count with ovx_size_limit. It then reads
 * the file up to that ceiling and splits it with ovx_parse. ovx_format and ovx_write go the other
 * way, with CR LF line ends. countLine is the one header check, shared by the size limit and the
 * parser.
 */
#include "ovx_file.h"

#include "cmd_parse.h"

#include "sys/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// "cnt N": the word, blanks, a decimal number and nothing else.
bool countLine(const std::string &line, long &count) {
    // No blank is needed after "cnt": "cnt5" is accepted, "cntx 5" is not, since no digit follows.
    if (line.compare(0, 3, "cnt") != 0)
        return false;
    size_t p = 3;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    size_t digits = p;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9')
        ++p;
    // No sign is accepted and at most nine digits, so the count stays below 10^9 and strtol cannot
    // overflow even a 32-bit long.
    if (p == digits || p - digits > 9)
        return false;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    if (p != line.size())
        return false;
    count = std::strtol(line.c_str() + digits, nullptr, 10);
    return true;
}

std::string withoutLineEnd(const std::string &text, size_t start, size_t end) {
    // Only one CR just before the end is dropped, so "a\r\r" keeps one.
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.substr(start, end - start);
}

} // namespace

bool ovx_parse(const std::string &text, std::vector<std::string> &lines) {
    size_t nl = text.find('\n');
    long count = 0;
    if (!countLine(withoutLineEnd(text, 0, nl == std::string::npos ? text.size() : nl), count))
        return false;
    // A header with no newline leaves nothing to read, giving true with no lines added.
    size_t start = nl == std::string::npos ? text.size() : nl + 1;
    // Ends after count lines or at the end of the text; "cnt 3\r\nA\r\nB\r\n" yields A and B, with
    // no empty third line.
    for (long i = 0; i < count && start < text.size(); ++i) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = withoutLineEnd(text, start, end);
        if (line.size() > RUN_LINE_MAX)
            line.resize(RUN_LINE_MAX);
        // Lines are appended, so earlier contents of `lines` stay.
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

std::string ovx_format(const std::vector<std::string> &lines) {
    std::string text = "cnt " + std::to_string(lines.size()) + "\r\n";
    for (const auto &line : lines)
        text += line + "\r\n";
    return text;
}

uint64_t ovx_size_limit(const std::string &start) {
    size_t nl = start.find('\n');
    size_t end = nl == std::string::npos ? start.size() : nl;
    long count = 0;
    if (!countLine(withoutLineEnd(start, 0, end), count))
        return 0;
    // For "cnt 2\r\n", nl is 6, so 7 + 2 * 129 = 265; the min covers a start with no newline.
    return std::min(end + 1, start.size()) + static_cast<uint64_t>(count) * (RUN_LINE_MAX + 2);
}

bool ovx_read(const std::string &path, std::vector<std::string> &lines, std::string &error) {
    // The count line first, which says how large the file may be: a file
    // picked by mistake is never read whole.
    std::string text, reason;
    if (!sys::readFileStart(path, text, OVX_COUNT_LINE_MAX, reason)) {
        error = "cannot read it: " + reason;
        return false;
    }
    uint64_t limit = ovx_size_limit(text);
    // A limit of 0 means no valid header, so the second read is skipped and the header error below
    // is reported.
    if (limit != 0 && !sys::readFile(path, text, limit, reason)) {
        error = "cannot read it: " + reason;
        return false;
    }
    if (limit == 0 || !ovx_parse(text, lines)) {
        error = "its first line is not \"cnt\" and the number of lines";
        return false;
    }
    return true;
}

bool ovx_write(const std::string &path, const std::vector<std::string> &lines, std::string &error) {
    if (sys::replaceFile(path, ovx_format(lines), sys::FileAccess::Document))
        return true;
    error = std::string("cannot write it: ") + std::strerror(errno);
    return false;
}
