// The panel file parser: turns the text of a panel file (the format is
// described in panel.h) into panel descriptions, or into an error that
// names the line. It is a parser of outside input: any text gives a result,
// never a crash. It knows nothing of windows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panel {

enum class Kind {
    Numeric,
    String,
    TextBox,
    Text,
    Button,
    Toggle,
    Switch,
    Led,
    Ring,
    List,
    CheckList,
    Canvas,
    Timer
};

// A value as the file writes it.
struct Token {
    enum Type { Int, Real, String, Word } type = Int;
    long long i = 0;
    double d = 0;
    std::string s; // String and Word
    double number() const { return type == Real ? d : double(i); }
};

struct ItemDef {
    std::string label;
    std::optional<Token> value;
    bool checked = false;
};

struct ControlDef {
    Kind kind = Kind::Text;
    int id = 0;
    int line = 0;
    std::map<std::string, Token> attrs; // checked against the kind's names and types
    std::vector<ItemDef> items;

    const Token *attr(const std::string &name) const;
    long long integer(const std::string &name, long long otherwise) const;
    double number(const std::string &name, double otherwise) const;
    std::string text(const std::string &name, const std::string &otherwise = {}) const;
};

struct PanelDef {
    int id = 0;
    int line = 0;
    std::string title;
    std::vector<ControlDef> controls;
};

struct PanelFile {
    std::vector<PanelDef> panels;
    const PanelDef *find(int id) const;
};

struct ParseError {
    int line = 0; // 0: the file as a whole
    std::string message;
};

struct ParseResult {
    std::optional<PanelFile> file;
    ParseError error; // when file is empty
};

// Files larger than this are refused whole.
constexpr std::size_t kMaxPanelFileSize = 1 << 20;

ParseResult parsePanelFile(std::string_view text);

// The control kind's data type: VAL_INTEGER, VAL_DOUBLE, VAL_STRING or 0.
int dataTypeOf(const ControlDef &def);

} // namespace panel
