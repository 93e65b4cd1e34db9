/*
 * Parses panel file text line by line into PanelFile descriptions, and stops at the first error,
 * reporting its line number. parsePanelFile splits the text on newlines and feeds each line to
 * Parser::line. That method picks panelLine, controlLine, itemLine or the end handling from the
 * line's first word. LineReader splits each line into words, quoted texts and numbers. Parser
 * keeps the open panel and its last control, and checks a control against rulesFor and misfit only
 * when the next control, panel or end closes it, because its items arrive on later lines.
 */
#include "panel/panel_file.h"

#include "panel/panel.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace panel {
namespace {

// Parser::line refuses a line longer than this as a whole, before reading any of it.
constexpr std::size_t kMaxLine = 4096;
// Upper bound for panel and control ids, checked by Parser::idOf; the lower bound is 1.
constexpr long long kMaxId = 32767;

// Maps a control keyword to its Kind; controlLine compares keywords exactly, so case matters.
struct KindName {
    const char *name;
    Kind kind;
};
constexpr KindName kKinds[] = {
    {"numeric", Kind::Numeric},     {"string", Kind::String},
    {"textbox", Kind::TextBox},     {"text", Kind::Text},
    {"button", Kind::Button},       {"toggle", Kind::Toggle},
    {"switch", Kind::Switch},       {"led", Kind::Led},
    {"ring", Kind::Ring},           {"list", Kind::List},
    {"checklist", Kind::CheckList}, {"canvas", Kind::Canvas},
    {"timer", Kind::Timer},
};

// What an attribute takes.
enum class Shape {
    Int,
    Number,
    String,
    Word,
    Flag,
    Colour,
    Cell,
    Span,
    Count,
    TypeWord,
    FormatWord,
    ModeWord
};

struct AttrRule {
    const char *name;
    Shape shape;
};

// Returns the attributes a control of this kind accepts: the layout, label, callback, dimmed,
// visible and mode entries shared by all kinds, followed by the kind's own. Text gets only the
// shared ones. checkControl looks names up here and passes the matching shape to misfit.
std::vector<AttrRule> rulesFor(Kind kind) {
    std::vector<AttrRule> rules = {
        {"row", Shape::Cell},     {"col", Shape::Cell},     {"rowspan", Shape::Span},
        {"colspan", Shape::Span}, {"label", Shape::String}, {"callback", Shape::Word},
        {"dimmed", Shape::Flag},  {"visible", Shape::Flag}, {"mode", Shape::ModeWord}};
    auto add = [&](std::initializer_list<AttrRule> more) { rules.insert(rules.end(), more); };
    switch (kind) {
    case Kind::Numeric:
        add({{"type", Shape::TypeWord},
             {"min", Shape::Number},
             {"max", Shape::Number},
             {"inc", Shape::Number},
             {"value", Shape::Number},
             {"precision", Shape::Int},
             {"format", Shape::FormatWord},
             {"width", Shape::Count}});
        break;
    case Kind::String:
        add({{"value", Shape::String}, {"maxlen", Shape::Int}, {"width", Shape::Count}});
        break;
    case Kind::TextBox:
        add({{"value", Shape::String}, {"lines", Shape::Count}, {"width", Shape::Count}});
        break;
    case Kind::Button:
        add({{"color", Shape::Colour}});
        break;
    case Kind::Toggle:
    case Kind::Switch:
        add({{"value", Shape::Flag}});
        break;
    case Kind::Led:
        add({{"value", Shape::Flag}, {"on_color", Shape::Colour}, {"off_color", Shape::Colour}});
        break;
    case Kind::Ring:
        add({{"type", Shape::TypeWord}, {"value", Shape::Int}, {"width", Shape::Count}});
        break;
    case Kind::List:
    case Kind::CheckList:
        add({{"type", Shape::TypeWord}, {"lines", Shape::Count}, {"width", Shape::Count}});
        break;
    case Kind::Canvas:
        add({{"lines", Shape::Count}, {"width", Shape::Count}});
        break;
    case Kind::Timer:
        add({{"interval", Shape::Number}, {"enabled", Shape::Flag}});
        break;
    case Kind::Text:
        break;
    }
    return rules;
}

// The reason a value does not fit its attribute, empty when it does.
std::string misfit(Shape shape, const Token &t) {
    // Each case tests the token's type and, for integer shapes, its range, so a real such as 1.0
    // never fits Int, Flag, Colour, Cell, Span or Count. For example, colspan=0 returns "a count
    // from 1 to 200", which checkControl turns into "colspan must be a count from 1 to 200".
    bool isInt = t.type == Token::Int;
    switch (shape) {
    case Shape::Int:
        return isInt && t.i >= 0 && t.i <= 65535 ? "" : "a whole number from 0 to 65535";
    case Shape::Number:
        return isInt || t.type == Token::Real ? "" : "a number";
    case Shape::String:
        return t.type == Token::String ? "" : "a quoted text";
    case Shape::Word:
        return t.type == Token::Word ? "" : "a name";
    case Shape::Flag:
        return isInt && (t.i == 0 || t.i == 1) ? "" : "0 or 1";
    case Shape::Colour:
        return isInt && t.i >= 0 && t.i <= 0xFFFFFF ? "" : "a colour 0x000000 to 0xFFFFFF";
    case Shape::Cell:
        return isInt && t.i >= 0 && t.i <= 99 ? "" : "a grid cell from 0 to 99";
    case Shape::Span:
    case Shape::Count:
        return isInt && t.i >= 1 && t.i <= 200 ? "" : "a count from 1 to 200";
    case Shape::TypeWord:
        return t.type == Token::Word && (t.s == "int" || t.s == "double" || t.s == "string")
                   ? ""
                   : "int, double or string";
    case Shape::FormatWord:
        return t.type == Token::Word && (t.s == "decimal" || t.s == "hex") ? "" : "decimal or hex";
    case Shape::ModeWord:
        return t.type == Token::Word && (t.s == "commit" || t.s == "value" || t.s == "indicator")
                   ? ""
                   : "commit, value or indicator";
    }
    return "";
}

class LineReader {
public:
    // Holds a view, not a copy, so the line text must outlive the reader; p_ is the read position
    // and only moves forward.
    explicit LineReader(std::string_view line) : s_(line) {}

    void skipBlanks() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r'))
            ++p_;
    }
    // Treats '#' as the start of a comment that runs to the end of the line, so a comment-only
    // line and a trailing comment both end the line.
    bool atEnd() {
        skipBlanks();
        return p_ >= s_.size() || s_[p_] == '#';
    }
    // A bare word: letters, digits and '_' (starting with a letter or '_').
    std::optional<std::string> word() {
        skipBlanks();
        std::size_t start = p_;
        // A digit at the start leaves p_ unmoved, so "2x" yields no word and the caller reports
        // its own error.
        if (p_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_'))
            while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_'))
                ++p_;
        if (p_ == start)
            return std::nullopt;
        return std::string(s_.substr(start, p_ - start));
    }
    // Consumes c only if it is the next character after blanks; used for the '=' of name=value.
    bool consume(char c) {
        skipBlanks();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // A value: number, quoted text or word; the error says what is wrong.
    std::optional<Token> value(std::string &error) {
        skipBlanks();
        if (p_ >= s_.size()) {
            error = "a value is missing";
            return std::nullopt;
        }
        char c = s_[p_];
        if (c == '"')
            return quoted(error);
        // The leading letter or '_' means word() cannot return nullopt here, so it is dereferenced
        // directly.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            Token t;
            t.type = Token::Word;
            t.s = *word();
            return t;
        }
        // Anything else, including a sign or a digit, is read as a number.
        return number(error);
    }

private:
    std::optional<Token> quoted(std::string &error) {
        ++p_;
        Token t;
        t.type = Token::String;
        while (p_ < s_.size() && s_[p_] != '"') {
            char c = s_[p_++];
            if (c == '\\') {
                if (p_ >= s_.size())
                    break;
                char e = s_[p_++];
                switch (e) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case '"':
                case '\\':
                    c = e;
                    break;
                default:
                    error = std::string("unknown escape \\") + e;
                    return std::nullopt;
                }
            }
            t.s += c;
        }
        // Reaching the end without a closing quote fails; on success p_ moves past the closing
        // quote.
        if (p_ >= s_.size()) {
            error = "a quoted text does not end";
            return std::nullopt;
        }
        ++p_;
        return t;
    }

    std::optional<Token> number(std::string &error) {
        std::size_t start = p_;
        // The number runs to the next blank or '#', so "12x" is taken whole and then refused
        // because strtoll stops before its end.
        while (p_ < s_.size() && s_[p_] != ' ' && s_[p_] != '\t' && s_[p_] != '\r' && s_[p_] != '#')
            ++p_;
        std::string text(s_.substr(start, p_ - start));
        Token t;
        errno = 0;
        char *end = nullptr;
        // The 0x test comes first, so "0x1E" is the integer 30 and not a real despite its E; only
        // without 0x does a '.', 'e' or 'E' make a real, as "1e3" gives 1000.0.
        bool hex = text.find("0x") != std::string::npos || text.find("0X") != std::string::npos;
        bool real = !hex && text.find_first_of(".eE") != std::string::npos;
        if (real) {
            t.type = Token::Real;
            t.d = std::strtod(text.c_str(), &end);
            // A real must be finite and use every character, so "1e999" overflows and fails.
            if (std::isfinite(t.d) && end && *end == '\0' && !text.empty() && errno == 0)
                return t;
        } else {
            // Decimal, or hexadecimal after 0x: a leading 0 makes no octal.
            t.i = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
            // An integer must use every character and fit in 32 bits, so 2147483648 is refused.
            if (end && *end == '\0' && !text.empty() && errno == 0 && t.i >= -2147483648LL &&
                t.i <= 2147483647LL)
                return t;
        }
        // The whole run of characters goes into the message, e.g. "12x" is not a value.
        error = "\"" + text + "\" is not a value";
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

// Holds the parse state across lines. The panel pointer into file.panels stays valid because
// panelLine pushes a new panel only when no panel is open, and takes the pointer from the new back
// element after that push.
struct Parser {
    PanelFile file;
    PanelDef *panel = nullptr;
    // The ids seen, so that a file of many controls is read in one pass.
    std::set<int> panelIds;
    // Cleared for each panel, so control ids need be unique only within their panel, while
    // panelIds spans the whole file.
    std::set<int> controlIds; // of the panel being read
    // Counted from 1 by parsePanelFile before each line is handed over; fail records it.
    int lineNo = 0;
    ParseError error;

    // Always returns false, so callers can write return fail(...).
    bool fail(std::string message) {
        error = {lineNo, std::move(message)};
        return false;
    }

    // Accepts only an Int token in 1..kMaxId; a missing value, a word or 0 all give the same
    // message, and the reader's own error text is dropped.
    bool idOf(LineReader &r, const char *what, int &id) {
        std::string e;
        auto t = r.value(e);
        if (!t || t->type != Token::Int || t->i < 1 || t->i > kMaxId)
            return fail(std::string(what) + " id must be a number from 1 to 32767");
        id = int(t->i);
        return true;
    }

    // name=value pairs to the end of the line.
    bool attributes(LineReader &r, std::map<std::string, Token> &out) {
        // Stops at the line's end or a '#' comment. Names go into a std::map, so a repeated name
        // fails and later checks see the names in alphabetical order, not file order.
        while (!r.atEnd()) {
            auto name = r.word();
            if (!name || !r.consume('='))
                return fail("expected name=value");
            std::string e;
            auto value = r.value(e);
            if (!value)
                return fail(*name + ": " + e);
            if (!out.emplace(*name, *value).second)
                return fail(*name + " is given twice");
        }
        return true;
    }

    // An open panel must be ended first. The id must be new in the file; title is the only panel
    // attribute and must be quoted text, and a panel without it keeps an empty title.
    bool panelLine(LineReader &r) {
        if (panel)
            return fail("panel " + std::to_string(panel->id) + " has no end before the next panel");
        PanelDef def;
        def.line = lineNo;
        if (!idOf(r, "the panel", def.id))
            return false;
        if (!panelIds.insert(def.id).second)
            return fail("panel " + std::to_string(def.id) + " is defined twice");
        // A new panel starts its own control id space.
        controlIds.clear();
        std::map<std::string, Token> attrs;
        if (!attributes(r, attrs))
            return false;
        for (auto &[name, value] : attrs) {
            if (name != "title")
                return fail("a panel has no attribute " + name);
            if (value.type != Token::String)
                return fail("title must be a quoted text");
            def.title = value.s;
        }
        file.panels.push_back(std::move(def));
        panel = &file.panels.back();
        return true;
    }

    // An item attaches to the panel's last control, which must be a ring, list or checklist. The
    // line holds a quoted label, an optional value, then attributes, and only checklist items take
    // checked=0 or 1.
    bool itemLine(LineReader &r) {
        if (!panel || panel->controls.empty())
            return fail("an item belongs under a ring or list");
        ControlDef &c = panel->controls.back();
        if (c.kind != Kind::Ring && c.kind != Kind::List && c.kind != Kind::CheckList)
            return fail("control " + std::to_string(c.id) + " takes no items");
        std::string e;
        auto label = r.value(e);
        if (!label || label->type != Token::String)
            return fail("an item needs a quoted label");
        ItemDef item;
        item.label = label->s;
        if (!r.atEnd()) {
            // Peeks on a copy of the reader: if the next token starts name=, it begins the
            // attributes and the item has no value; otherwise it is the value. So in item "Red" 1
            // checked=1 the 1 is the value, while item "Red" checked=1 has none.
            LineReader probe = r;
            auto name = probe.word();
            if (!(name && probe.consume('='))) {
                item.value = r.value(e);
                if (!item.value)
                    return fail("item: " + e);
                // The value must match the control's type attribute, which defaults to int: a
                // double list takes 2 or 2.5, an int list takes only 2, and a string list takes
                // only quoted text.
                int type = dataTypeOf(c);
                bool fits = type == VAL_STRING ? item.value->type == Token::String
                            : type == VAL_DOUBLE
                                ? item.value->type == Token::Int || item.value->type == Token::Real
                                : item.value->type == Token::Int;
                if (!fits)
                    return fail("the item's value does not fit the control's type");
            }
        }
        std::map<std::string, Token> attrs;
        if (!attributes(r, attrs))
            return false;
        for (auto &[name, value] : attrs) {
            if (name != "checked" || c.kind != Kind::CheckList)
                return fail("an item of control " + std::to_string(c.id) + " has no attribute " + name);
            if (!misfit(Shape::Flag, value).empty())
                return fail("checked must be 0 or 1");
            item.checked = value.i == 1;
        }
        c.items.push_back(std::move(item));
        return true;
    }

    // Runs when the control is closed, so all its items are known. Each attribute name must be one
    // that rulesFor gives for the kind, and its value must fit that rule's shape.
    bool checkControl(ControlDef &c) {
        std::vector<AttrRule> rules = rulesFor(c.kind);
        for (auto &[name, value] : c.attrs) {
            const AttrRule *rule = nullptr;
            for (const AttrRule &r : rules)
                if (name == r.name)
                    rule = &r;
            if (!rule)
                return fail("control " + std::to_string(c.id) + " has no attribute " + name);
            if (std::string why = misfit(rule->shape, value); !why.empty())
                return fail(name + " must be " + why);
        }
        // For a numeric, type defaults to int and string is refused. An int numeric needs whole
        // numbers for min, max, inc and value; format is only for int and precision only for
        // double.
        if (c.kind == Kind::Numeric) {
            if (c.text("type", "int") == "string")
                return fail("type of a numeric must be int or double");
            bool isInt = c.text("type", "int") == "int";
            for (const char *n : {"min", "max", "inc", "value"})
                if (const Token *t = c.attr(n); t && isInt && t->type != Token::Int)
                    return fail(std::string(n) + " of an int numeric must be a whole number");
            if (c.attr("format") && !isInt)
                return fail("format applies to int numerics");
            if (c.attr("precision") && (isInt || c.integer("precision", 0) > 15))
                return fail("precision applies to double numerics, 0 to 15");
            // Missing bounds default to the full 32-bit range for int, or to plus and minus 1e300
            // for double.
            double lo = c.number("min", isInt ? -2147483648.0 : -1e300);
            double hi = c.number("max", isInt ? 2147483647.0 : 1e300);
            if (lo > hi)
                return fail("min is above max");
            // inc may be absent, but a given inc of 0 or below fails.
            if (c.attr("inc") && !(c.number("inc", 1) > 0))
                return fail("inc must be above 0");
            // Without a value, 0 is clamped into min..max and so always passes; with min=5 max=10
            // the default is 5. A given value outside the bounds fails.
            double v = c.number("value", std::max(lo, std::min(hi, 0.0)));
            if (v < lo || v > hi)
                return fail("value is outside min..max");
        }
        // A ring's value is an index into its items: with three items, value=2 passes and value=3
        // fails.
        if (c.kind == Kind::Ring && c.attr("value") && c.integer("value", 0) >= 0 &&
            std::size_t(c.integer("value", 0)) >= c.items.size())
            return fail("value of ring " + std::to_string(c.id) + " is not one of its items");
        return true;
    }

    // Once the kind is known, the previous control is closed and checked, so its errors are
    // reported before anything on this line.
    bool controlLine(const std::string &kindName, LineReader &r) {
        if (!panel)
            return fail("control \"" + kindName + "\" outside a panel");
        const KindName *kind = nullptr;
        for (const KindName &k : kKinds)
            if (kindName == k.name)
                kind = &k;
        if (!kind)
            return fail("unknown control kind \"" + kindName + "\"");
        if (!closeControl())
            return false;
        ControlDef def;
        def.kind = kind->kind;
        def.line = lineNo;
        if (!idOf(r, "a control", def.id))
            return false;
        if (!controlIds.insert(def.id).second)
            return fail("control " + std::to_string(def.id) + " is defined twice in panel " +
                        std::to_string(panel->id));
        if (!attributes(r, def.attrs))
            return false;
        panel->controls.push_back(std::move(def));
        return true;
    }

    // Checks the panel's last control with lineNo set to that control's line, so an error names
    // where the control was declared; lineNo is put back only on success. With no open panel or no
    // controls there is nothing to check.
    bool closeControl() {
        if (!panel || panel->controls.empty())
            return true;
        int saved = lineNo;
        lineNo = panel->controls.back().line;
        bool ok = checkControl(panel->controls.back());
        if (ok)
            lineNo = saved;
        return ok;
    }

    // Blank and comment-only lines are skipped. The first word picks the handler, and any word
    // other than panel, end or item is taken as a control kind.
    bool line(std::string_view text) {
        if (text.size() > kMaxLine)
            return fail("the line is longer than 4096 characters");
        LineReader r(text);
        if (r.atEnd())
            return true;
        auto keyword = r.word();
        if (!keyword)
            return fail("expected a keyword");
        // Closing first means a panel line inside an open panel reports the pending control's
        // error before the missing end.
        if (*keyword == "panel")
            return closeControl() && panelLine(r);
        if (*keyword == "end") {
            if (!panel)
                return fail("end without a panel");
            if (!r.atEnd())
                return fail("end takes nothing after it");
            if (!closeControl())
                return false;
            // The panel's last control was checked above, so nothing of this panel remains open.
            panel = nullptr;
            return true;
        }
        if (*keyword == "item")
            return itemLine(r);
        return controlLine(*keyword, r);
    }
};

} // namespace

// Returns a pointer into attrs, or null when the attribute was not given; it stays valid while the
// map is unchanged.
const Token *ControlDef::attr(const std::string &name) const {
    auto it = attrs.find(name);
    return it == attrs.end() ? nullptr : &it->second;
}

// Gives otherwise when the attribute is missing or is not an Int token; a Real is not truncated.
long long ControlDef::integer(const std::string &name, long long otherwise) const {
    const Token *t = attr(name);
    return t && t->type == Token::Int ? t->i : otherwise;
}

// Accepts Int and Real tokens, widening an Int to double.
double ControlDef::number(const std::string &name, double otherwise) const {
    const Token *t = attr(name);
    return t && (t->type == Token::Int || t->type == Token::Real) ? t->number() : otherwise;
}

// Accepts quoted text and bare words alike, so callback=quit and label="OK" both read back as
// text.
std::string ControlDef::text(const std::string &name, const std::string &otherwise) const {
    const Token *t = attr(name);
    return t && (t->type == Token::String || t->type == Token::Word) ? t->s : otherwise;
}

// A linear search that returns the first panel with the id; the parser keeps panel ids unique.
const PanelDef *PanelFile::find(int id) const {
    for (const PanelDef &p : panels)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Numerics read their type attribute as double or else int; ring, list and checklist also allow
// string, defaulting to int. Buttons, canvases and timers give 0.
int dataTypeOf(const ControlDef &def) {
    switch (def.kind) {
    case Kind::Numeric:
        return def.text("type", "int") == "double" ? VAL_DOUBLE : VAL_INTEGER;
    case Kind::Ring:
    case Kind::List:
    case Kind::CheckList: {
        std::string t = def.text("type", "int");
        return t == "double" ? VAL_DOUBLE : t == "string" ? VAL_STRING : VAL_INTEGER;
    }
    case Kind::String:
    case Kind::TextBox:
    case Kind::Text:
        return VAL_STRING;
    case Kind::Toggle:
    case Kind::Switch:
    case Kind::Led:
        return VAL_INTEGER;
    case Kind::Button:
    case Kind::Canvas:
    case Kind::Timer:
        return 0;
    }
    return 0;
}

ParseResult parsePanelFile(std::string_view text) {
    ParseResult result;
    if (text.size() > kMaxPanelFileSize) {
        result.error = {0, "the file is larger than 1 MiB"};
        return result;
    }
    if (text.find('\0') != std::string_view::npos) {
        result.error = {0, "the file is not text"};
        return result;
    }
    Parser p;
    // A byte-order mark that an editor put before the first line.
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // The <= lets the empty line after a final newline be read as well; a '\r' before each newline
    // is skipped as a blank by LineReader.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        ++p.lineNo;
        if (!p.line(line)) {
            result.error = p.error;
            return result;
        }
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    // A panel still open at the end is reported at the line where it began.
    if (p.panel) {
        result.error = {p.panel->line, "panel " + std::to_string(p.panel->id) + " has no end"};
        return result;
    }
    result.file = std::move(p.file);
    return result;
}

} // namespace panel
