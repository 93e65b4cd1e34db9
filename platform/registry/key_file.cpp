// The text of a key file, in the export style of the registry editor:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vesk\QIV_DLL]
//   "Baud"=dword:00000005
//   "PathName"="C:\\macros\\demo.qiv"
//   "Search"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00
//
// Expandable strings are UTF-16LE bytes ending in a NUL, wrapped over
// indented lines that end in a backslash. A plain string that holds a line
// break cannot be written between quotes, so it is written as hex(1) bytes.
#include "registry/registry.h"
#include "registry/utf16.h"
#include "registry/value_names.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace registry {
namespace {

// A plain constant, not a std::string: a library may read its keys while
// static objects are still being built, before such a string would exist.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string &text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text whose opening quote is at `pos`, undoing the \\ and \"
// escapes; leaves `pos` past the closing quote. False when it is not closed.
bool readQuoted(const std::string &line, size_t &pos, std::string &out) {
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"')) {
            out += line[++pos];
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// "25,00,41,00" -> bytes. False on anything but comma-separated hex bytes.
bool readHexBytes(const std::string &list, std::string &bytes) {
    if (trimmed(list).empty())
        return true;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string token =
            trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (token.empty() || token.size() > 2 || hexDigit(token[0]) < 0 ||
            (token.size() == 2 && hexDigit(token[1]) < 0))
            return false;
        bytes += static_cast<char>(token.size() == 1 ? hexDigit(token[0])
                                                     : hexDigit(token[0]) * 16 + hexDigit(token[1]));
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// Strings are stored with their terminating NUL; it is not part of the text.
std::string textOfStoredBytes(const std::string &bytes) {
    std::string text = utf16leToUtf8(bytes.substr(0, bytes.size() & ~size_t{1}));
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// Appends the bytes as "xx,xx,..." and wraps them over indented lines of at
// most 80 columns, as the registry editor does.
std::string hexLine(std::string line, const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    size_t lineStart = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        line += digits[byte >> 4];
        line += digits[byte & 0xF];
        if (i + 1 == bytes.size())
            break;
        line += ',';
        if (line.size() - lineStart > 76) {
            line += "\\\n";
            lineStart = line.size();
            line += "  ";
        }
    }
    return line;
}

class Parser {
public:
    Parser(const std::string &text, std::string *warnings) : warnings_(warnings) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines_.push_back(line);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    std::map<std::string, Value> parse() {
        bool headerSeen = false;
        while (next_ < lines_.size()) {
            size_t number = next_ + 1;
            std::string line = trimmed(lines_[next_++]);
            if (line.empty() || line[0] == ';')
                continue;
            if (line == kHeader) {
                headerSeen = true;
                continue;
            }
            if (!headerSeen) {
                warn(number, "missing \"" + std::string(kHeader) + "\" header");
                headerSeen = true;
            }
            if (line[0] == '[') {
                if (line.back() != ']')
                    warn(number, "unterminated key name");
            } else if (line[0] == '"' || line[0] == '@') {
                valueLine(number, line);
            } else {
                warn(number, "not a key or a value");
            }
        }
        return std::move(values_);
    }

private:
    void warn(size_t number, const std::string &what) {
        if (warnings_)
            *warnings_ += "line " + std::to_string(number) + ": " + what + ", skipped\n";
    }

    void valueLine(size_t number, const std::string &line) {
        std::string name;
        size_t pos = 0;
        if (line[0] == '@')
            pos = 1;
        else if (!readQuoted(line, pos, name))
            return warn(number, "unterminated value name");
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] != '=')
            return warn(number, "no '=' after the value name");
        std::string data = trimmed(line.substr(pos + 1));
        if (data.rfind("hex", 0) == 0) {
            // Long byte lists go on over indented lines, each but the last ending in a backslash.
            while (!data.empty() && data.back() == '\\' && next_ < lines_.size() && !lines_[next_].empty() &&
                   isSpace(lines_[next_][0])) {
                data.pop_back();
                data += trimmed(lines_[next_++]);
            }
        }
        Value value;
        std::string error = readData(data, value);
        if (!error.empty())
            return warn(number, error);
        putValue(values_, name, value);
    }

    static std::string readData(const std::string &data, Value &value) {
        if (!data.empty() && data[0] == '"') {
            size_t pos = 0;
            if (!readQuoted(data, pos, value.text) || pos != data.size())
                return "malformed string";
            value.type = Type::String;
            return {};
        }
        if (data.rfind("dword:", 0) == 0) {
            std::string digits = data.substr(6);
            if (digits.empty() || digits.size() > 8)
                return "malformed dword";
            for (char c : digits) {
                if (hexDigit(c) < 0)
                    return "malformed dword";
                value.dword = value.dword << 4 | static_cast<uint32_t>(hexDigit(c));
            }
            value.type = Type::DWord;
            return {};
        }
        bool expand = data.rfind("hex(2):", 0) == 0;
        if (expand || data.rfind("hex(1):", 0) == 0) {
            std::string bytes;
            if (!readHexBytes(data.substr(7), bytes) || bytes.size() % 2 != 0)
                return "malformed string bytes";
            value.type = expand ? Type::ExpandString : Type::String;
            value.text = textOfStoredBytes(bytes);
            return {};
        }
        return "unsupported value type";
    }

    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::string *warnings_;
    std::map<std::string, Value> values_;
};

} // namespace

std::map<std::string, Value> parseKeyFile(const std::string &text, std::string *warnings) {
    // The registry editor itself writes UTF-16LE with a byte order mark; we write UTF-8.
    if (text.rfind("\xFF\xFE", 0) == 0)
        return Parser(utf16leToUtf8(text.substr(2)), warnings).parse();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        return Parser(text.substr(3), warnings).parse();
    return Parser(text, warnings).parse();
}

std::string formatKeyFile(const std::string &keyPath, const std::map<std::string, Value> &values) {
    std::string out = std::string(kHeader) + "\n\n[HKEY_LOCAL_MACHINE\\" + keyPath + "]\n";
    for (const auto &[name, value] : values) {
        if (name.find('\n') != std::string::npos)
            continue; // no line could hold it; Key refuses such names
        std::string line = (name.empty() ? "@" : quoted(name)) + "=";
        if (value.type == Type::DWord) {
            char digits[9];
            std::snprintf(digits, sizeof digits, "%08x", value.dword);
            line += "dword:" + std::string(digits);
        } else if (value.type == Type::String && value.text.find('\n') == std::string::npos) {
            line += quoted(value.text);
        } else if (value.type == Type::String || value.type == Type::ExpandString) {
            std::string kind = value.type == Type::String ? "hex(1):" : "hex(2):";
            line = hexLine(line + kind, utf8ToUtf16le(value.text) + std::string(2, '\0'));
        } else {
            continue;
        }
        out += line + "\n";
    }
    return out + "\n";
}

} // namespace registry
