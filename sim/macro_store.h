// The controller's macro memory and its store of named binary files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct Macro {
    std::string name;  // upper case
    uint32_t size = 0; // buffer size in bytes
    uint32_t inSize = 0;
    uint32_t outSize = 0;
    uint32_t args = 0;
    uint32_t labels = 0;
    char type = 'R';                // 'R' or 'I'
    std::vector<std::string> lines; // source lines, each without its CR
    bool running = false;

    // Room for source text: the code buffer when one was sized, else the
    // buffer less its fixed overhead.
    uint32_t codeRoom() const;
    // Bytes of source held, each line counted with its CR.
    uint32_t codeBytes() const;
};

class MacroStore {
public:
    explicit MacroStore(uint32_t memory = 65536) : memory_(memory) {}

    Macro *find(const std::string &name);
    // Creates a macro; false when the name is taken or memory is short.
    enum class CreateResult { Created, Exists, NoMemory, BadName };
    CreateResult create(const std::string &name, uint32_t args, uint32_t size, uint32_t labels);
    // Removes the macro, or else the file, of that name.
    bool remove(const std::string &name);
    const std::vector<Macro> &all() const { return macros_; }

    uint32_t memory() const { return memory_; }
    uint32_t used() const;
    // The lines of the directory listing (macros, then files), each ending
    // in LF, without the closing acceptance line.
    std::string directory() const;

    // The binary file store, by upper-case name. Files share the directory
    // with the macros, so that a program can pick them from its list.
    std::map<std::string, std::vector<uint8_t>> files;

private:
    uint32_t memory_;
    std::vector<Macro> macros_;
};

// Upper-case copy, for the controller's case-insensitive names.
std::string upper(std::string text);

} // namespace sim
