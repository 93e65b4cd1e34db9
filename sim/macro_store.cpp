/*
 * Keeps macros in creation order and binary files by name, both within one memory budget. create
 * checks the name, and checks the room against used(); remove looks for a macro first, then a
 * file; directory lists both with running addresses and the share of memory used.
 */
#include "sim/macro_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace sim {

namespace {
// Bytes a macro's buffer spends on its header before any code.
constexpr uint32_t MACRO_OVERHEAD = 200;
constexpr size_t MAX_NAME = 15;
} // namespace

std::string upper(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

uint32_t Macro::codeRoom() const {
    if (inSize > 0)
        return inSize;
    // Without a code size, a buffer of 1000 gives 800 bytes of room, and any size of 200 or less
    // gives 0.
    return size > MACRO_OVERHEAD ? size - MACRO_OVERHEAD : 0;
}

uint32_t Macro::codeBytes() const {
    uint32_t n = 0;
    for (const auto &line : lines)
        n += static_cast<uint32_t>(line.size()) + 1;
    return n;
}

Macro *MacroStore::find(const std::string &name) {
    std::string key = upper(name);
    for (auto &m : macros_)
        if (m.name == key)
            return &m;
    return nullptr;
}

MacroStore::CreateResult MacroStore::create(const std::string &name, uint32_t args, uint32_t size,
                                            uint32_t labels) {
    std::string key = upper(name);
    // A name has 1..15 characters: a letter first, then letters, digits or underscores, checked
    // after upper-casing.
    if (key.empty() || key.size() > MAX_NAME || !std::isalpha(static_cast<unsigned char>(key[0])) ||
        !std::all_of(key.begin(), key.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return CreateResult::BadName;
    if (find(key))
        return CreateResult::Exists;
    if (used() + size > memory_)
        return CreateResult::NoMemory;
    Macro m;
    m.name = key;
    m.size = size;
    m.args = args;
    m.labels = labels;
    macros_.push_back(std::move(m));
    return CreateResult::Created;
}

bool MacroStore::remove(const std::string &name) {
    std::string key = upper(name);
    auto it = std::find_if(macros_.begin(), macros_.end(), [&](const Macro &m) { return m.name == key; });
    if (it != macros_.end()) {
        macros_.erase(it);
        return true;
    }
    return files.erase(key) > 0;
}

uint32_t MacroStore::used() const {
    uint32_t n = 0;
    for (const auto &m : macros_)
        n += std::max(m.size, m.inSize + m.outSize + MACRO_OVERHEAD);
    for (const auto &[name, data] : files)
        n += static_cast<uint32_t>(data.size());
    return n;
}

std::string MacroStore::directory() const {
    std::string out;
    char line[160];
    uint32_t address = 0;
    int number = 1;
    for (const auto &m : macros_) {
        std::snprintf(line, sizeof line, "%d %s %u %05u %c %u %u %u %u\n", number++, m.name.c_str(), m.size,
                      address, m.type, m.inSize, m.outSize, m.args, m.labels);
        out += line;
        // Addresses are running sums in listing order, so removing an entry moves every later
        // address down.
        address += m.size;
    }
    for (const auto &[name, data] : files) {
        auto size = static_cast<uint32_t>(data.size());
        std::snprintf(line, sizeof line, "%d %s %u %05u I 0 0 0 0\n", number++, name.c_str(), size, address);
        out += line;
        address += size;
    }
    // Tenths of a percent, widened before multiplying: 1000 used of 65536 gives 15, printed as
    // 1.5%.
    uint32_t tenths = memory_ ? static_cast<uint32_t>(uint64_t(used()) * 1000 / memory_) : 0;
    std::snprintf(line, sizeof line, "Memory used %u.%u%%\n", tenths / 10, tenths % 10);
    out += line;
    return out;
}

} // namespace sim
