// Keys under HKEY_LOCAL_MACHINE, kept as one text file per key in the regedit
// export style ("Name"=dword:0000001e, "Name"="text"). The root is
// $QIV_REGISTRY, else $XDG_CONFIG_HOME/qiv/registry, else ~/.config/qiv/registry.
// A key path such as "SOFTWARE\\Vesk\\QIV_DLL" maps to the file
// ROOT/SOFTWARE/Vesk/QIV_DLL.reg. Files are created 0600 and replaced
// atomically under a lock, so processes sharing a key never see a torn file.
// Value names are found without regard to case but keep their spelling; text
// is UTF-8. A malformed line of a key file is skipped with a warning on
// stderr and the rest of the key is kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace registry {

enum class Type { None, DWord, String, ExpandString };

struct Value {
    Type type = Type::None;
    uint32_t dword = 0;
    std::string text;

    bool operator==(const Value &) const = default;
};

// The folder that holds the keys.
std::string rootPath();

class Key {
public:
    Key() = default;
    ~Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    // Opens the key for reading and writing, creating it (and its file) when
    // it does not exist. False when the folder or file cannot be written, and
    // for a path with an empty, "." or ".." part.
    bool create(const std::string &path);
    // Opens an existing key for reading only. False when it does not exist
    // or cannot be read.
    bool openReadOnly(const std::string &path);
    bool isOpen() const { return open_; }
    bool isWritable() const { return writable_; }
    void close();

    // Queries answer from the values read when the key was opened (or last
    // written through this object).
    // The stored type of a value, Type::None when it is missing.
    Type queryType(const std::string &name) const;
    // True only when the value exists and is a DWORD.
    bool queryDWord(const std::string &name, uint32_t &out) const;
    // True only when the value exists and is a string or expandable string.
    bool queryString(const std::string &name, std::string &out) const;

    // Writes one value and replaces the key's file at once, keeping the
    // values that other writers stored meanwhile. False when the key is not
    // open for writing, the name holds a line break, or the file could not be
    // written.
    bool setDWord(const std::string &name, uint32_t value);
    // `type` is Type::String or Type::ExpandString; any other is refused.
    bool setString(const std::string &name, const std::string &value, Type type = Type::String);

    const std::map<std::string, Value> &values() const { return values_; }

private:
    // Opens or makes the key's file `file` in a folder that exists.
    bool createIn(const std::string &file, const std::string &path);
    bool load();
    bool store(const std::string &name, const Value &value);

    std::string file_;
    std::string path_;
    bool open_ = false;
    bool writable_ = false;
    std::map<std::string, Value> values_;
};

// Parses the text of a key file into values. Malformed lines are skipped and
// reported through `warnings` (one line each); never throws.
std::map<std::string, Value> parseKeyFile(const std::string &text, std::string *warnings = nullptr);
// The text of a key file holding `values`.
std::string formatKeyFile(const std::string &keyPath, const std::map<std::string, Value> &values);

} // namespace registry
