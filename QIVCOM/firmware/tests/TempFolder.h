// A folder of its own for each test, removed with everything in it afterwards,
// and small helpers for the files the tests put there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // The full path of `name` inside the folder.
    std::string Path(const std::string &name) const;
    // Writes the file `name` and returns its full path.
    std::string Write(const std::string &name, const std::string &content) const;
    std::string Write(const std::string &name, const std::vector<uint8_t> &content) const;

private:
    std::string m_Folder;
};

std::string ReadText(const std::string &path);
std::vector<uint8_t> ReadBytes(const std::string &path);
