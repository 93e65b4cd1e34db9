// A folder of its own for a test, under $TMPDIR (else /tmp), removed with
// everything in it when the object goes. A folder still there when its
// process exits goes then: a death test's child ends in exit() and never
// reaches the end of its fixture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TempFolder {
public:
    // The folder is named `prefix` and six random characters, so that a
    // folder left by a killed run says whose it was.
    explicit TempFolder(const std::string &prefix);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return folder_; }
    // The full path of `name` inside the folder.
    std::string path(const std::string &name) const;
    // Writes the file `name` and returns its full path.
    std::string write(const std::string &name, const std::string &content) const;
    std::string write(const std::string &name, const std::vector<uint8_t> &content) const;

private:
    std::string folder_;
};

// Points $TMPDIR at `folder` for the life of the object.
class TmpDirAt {
public:
    explicit TmpDirAt(const std::string &folder);
    ~TmpDirAt();
    TmpDirAt(const TmpDirAt &) = delete;
    TmpDirAt &operator=(const TmpDirAt &) = delete;

private:
    std::optional<std::string> old_;
};

std::string readText(const std::string &path);
std::vector<uint8_t> readBytes(const std::string &path);
