// The run-list line parsers, the keyword table and the sequence test.
#include "OpsDeckMacro.h"
#include "cmd_parse.h"
#include "script_keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses a copy of `line` into a zeroed array of LL_MAX_VALUES ints and returns only the first n
// the parser reports. The cases below show at most ten values kept, so a twelve-value line yields
// ten.
std::vector<int> values(std::string line) {
    int v[LL_MAX_VALUES] = {};
    int n = Low_Level_Cmd_String_Parse(line.data(), v);
    return {v, v + n};
}

// Control_Cmd_String_Parse fills `w` with word pointers ended by a null entry and returns the word
// count plus one for that end marker. The words are copied into strings here, while the buffer
// handed to the parser is still alive.
std::vector<std::string> words(std::string line, int *result = nullptr) {
    char *w[SCRIPT_MAX_WORDS + 1];
    int n = Control_Cmd_String_Parse(line.data(), w);
    if (result)
        *result = n;
    std::vector<std::string> out;
    for (int i = 0; w[i]; ++i)
        out.emplace_back(w[i]);
    // Checks the count rule on every call: three words must come back as n == 4.
    EXPECT_EQ(static_cast<int>(out.size()) + 1, n);
    return out;
}

// Blanks and commas both separate values, and runs of them count as one gap. A token that is not a
// number gives 0, and letters after digits are dropped, so "!12abc x -" yields 12, 0, 0. A bare
// "!" yields no values.
TEST(LowLevelParse, SplitsAtBlanksAndCommas) {
    struct Case {
        const char *line;
        std::vector<int> values;
    } cases[] = {
        {"!3 71", {3, 71}},
        {"!3,97,3", {3, 97, 3}},
        {"!1 64 6 100 -100", {1, 64, 6, 100, -100}},
        {"!3  ,84, 3 1000", {3, 84, 3, 1000}},
        {"!12abc x -", {12, 0, 0}},
        {"!", {}},
        {"!1 2 3 4 5 6 7 8 9 10 11 12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // Beyond 32 bits a value keeps its low 32 bits; past 64 it saturates first.
        {"!4294967297 99999999999999999999999", {1, -1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(values(c.line), c.values) << c.line;
}

TEST(ControlParse, CountsTheEndMarkerAndKeepsNineWords) {
    int n = 0;
    EXPECT_EQ(words("*print hello,world", &n), (std::vector<std::string>{"print", "hello", "world"}));
    EXPECT_EQ(n, 4);
    // A line holding only "*" has no words, yet the count is still 1 for the end marker.
    EXPECT_TRUE(words("*", &n).empty());
    EXPECT_EQ(n, 1);
    // Eleven words are given, but only nine are kept.
    EXPECT_EQ(words("*a b c d e f g h i j k").size(), 9u);
    EXPECT_EQ(words("*label").size(), 1u);
}

// look_up matches whole words without regard to case. An unknown word, a word with extra letters
// ("prints") and the empty word all give 0.
TEST(KeywordTable, LooksUpWholeWordsInAnyCase) {
    struct Case {
        const char *word;
        int code;
    } cases[] = {{"print", 1}, {"PRINT", 1}, {"Print", 1},  {"prints", 0}, {"", 0},       {"jump", 0},
                 {"com", 17},  {"end", 16},  {"close", 19}, {"init", 18},  {"sleep", 14}, {"chain", 9}};
    for (const auto &c : cases) {
        // A writable copy is needed because look_up lower-cases the word in place.
        std::string w = c.word;
        EXPECT_EQ(look_up(w.data()), c.code) << c.word;
    }
    std::string w = "SLEEP";
    look_up(w.data());
    EXPECT_EQ(w, "sleep"); // lower-cased in place
    // The table keeps its written order: com before end, close before init.
    EXPECT_EQ(table[15].code, KW_COM);
    EXPECT_EQ(table[16].code, KW_END);
    EXPECT_EQ(table[17].code, KW_CLOSE);
    EXPECT_EQ(table[18].code, KW_INIT);
    // An entry whose name is empty ends the table, after the entries checked above.
    EXPECT_EQ(table[19].name[0], '\0');
}

// Expected results: "MOV" is accepted like MOVE, and "CALIB" only counts when a blank follows it
// before the CR. A leading blank makes no word match, and SLGET is found only in sl_seq_cmd_list.
TEST(SequenceTest, FirstWordInsideTheList) {
    struct Case {
        const char *list;
        const char *line;
        bool sequence;
    } cases[] = {
        {seq_cmd_list, "MOVE X=10\r", true},  {seq_cmd_list, "MOV X=10\r", true},
        {seq_cmd_list, "PICK 3\r", true},     {seq_cmd_list, "CALIB\r", false},
        {seq_cmd_list, "CALIB \r", true},     {seq_cmd_list, "XFER 1 2\r", true},
        {seq_cmd_list, "SLGET 1 2\r", false}, {sl_seq_cmd_list, "SLGET 1 2\r", true},
        {seq_cmd_list, " MOVE\r", false},     {seq_cmd_list, "WHERE X\r", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_sequence_command(c.list, c.line), c.sequence) << c.line;
}

// parse_script_line returns the index of the first cmd_list entry, in table order, whose keyword
// appears anywhere in the line, or -1 if none does. The match is case-sensitive. "WHERE X" gives
// 11 rather than HERE's 13 because WHERE comes first in the table, "POPCLR" gives 1 for POP, and
// "XMOVE" finds MOVE.
TEST(ScriptKeywords, FirstKeywordInTableOrderAnywhereInTheLine) {
    struct Case {
        const char *line;
        int index;
    } cases[] = {
        {"HERE X=0", 13}, {"WHERE X", 11},   {"PICKWAF 3 6", 6}, {"STATUS", -1}, {"", -1},
        {"PUSH", 0},      {"TEACH 5 3", 14}, {"XMOVE", 9},       {"move", -1},   {"POPCLR", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse_script_line(c.line), c.index) << c.line;
    const char *order[] = {"PUSH", "POP",  "CLR",  "LABEL", "INCR",  "DECR", "PICKWAF", "PLACEWAF",
                           "XFER", "MOVE", "READ", "WHERE", "WRITE", "HERE", "TEACH"};
    // Codes are paired with the keywords by position, and several keywords share one code.
    const int codes[] = {1, 2, 3, 5, 10, 11, 130, 130, 130, 130, 110, 110, 120, 120, 100};
    for (int i = 0; i < 15; ++i) {
        EXPECT_STREQ(cmd_list[i].keyword, order[i]);
        EXPECT_EQ(cmd_list[i].code, codes[i]) << order[i];
    }
    // A null keyword ends the table after fifteen entries.
    EXPECT_EQ(cmd_list[15].keyword, nullptr);
}

} // namespace
