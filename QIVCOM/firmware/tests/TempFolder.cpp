/*
 * Creates a unique folder under TMPDIR, or under /tmp when TMPDIR is unset or empty, and removes
 * it with its contents on destruction. Files are written and read there whole, as raw bytes.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qiv-firmware-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, which is why pattern is passed through data() before
    // it is kept.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_Folder = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_Folder, ignored);
}

std::string TempFolder::Path(const std::string &name) const {
    return m_Folder + "/" + name;
}

std::string TempFolder::Write(const std::string &name, const std::string &content) const {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string TempFolder::Write(const std::string &name, const std::vector<uint8_t> &content) const {
    return Write(name, std::string(content.begin(), content.end()));
}

std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}
