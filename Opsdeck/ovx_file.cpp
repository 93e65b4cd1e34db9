#include "ovx_file.h"

#include "cmd_parse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A whole file is at most this large (a list of lines of 127 characters
// never comes near it).
constexpr size_t MAX_FILE = 64 * 1024 * 1024;

// "cnt N": the word, blanks, a decimal number and nothing else.
bool countLine(const std::string &line, long &count) {
    if (line.compare(0, 3, "cnt") != 0)
        return false;
    size_t p = 3;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    size_t digits = p;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9')
        ++p;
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
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.substr(start, end - start);
}

std::string why(const char *what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

bool ovx_parse(const std::string &text, std::vector<std::string> &lines) {
    size_t nl = text.find('\n');
    long count = 0;
    if (!countLine(withoutLineEnd(text, 0, nl == std::string::npos ? text.size() : nl), count))
        return false;
    size_t start = nl == std::string::npos ? text.size() : nl + 1;
    for (long i = 0; i < count && start < text.size(); ++i) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = withoutLineEnd(text, start, end);
        if (line.size() > RUN_LINE_MAX)
            line.resize(RUN_LINE_MAX);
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

bool ovx_read(const std::string &path, std::vector<std::string> &lines, std::string &error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = why("cannot open");
        return false;
    }
    std::string text;
    char buffer[8192];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < MAX_FILE)
        text.append(buffer, static_cast<size_t>(n));
    bool failed = n < 0;
    if (failed)
        error = why("cannot read");
    ::close(fd);
    if (failed)
        return false;
    if (!ovx_parse(text, lines)) {
        error = "its first line is not \"cnt\" and the number of lines";
        return false;
    }
    return true;
}

bool ovx_write(const std::string &path, const std::vector<std::string> &lines, std::string &error) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = why("cannot create");
        return false;
    }
    // The new file gets the mode an ordinary new file would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : (0666 & ~mask);
    std::string text = ovx_format(lines);
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        error = why("cannot write");
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = why("cannot write");
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = why("cannot replace");
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}
