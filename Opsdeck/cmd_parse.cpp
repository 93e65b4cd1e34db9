/*
 * Splits run-list lines in place with strtok_r at blanks and commas, starting one character past
 * the line's first. The '!' parser turns the pieces into numbers; the '*' parser points words into
 * the same buffer. is_sequence_command matches a line's first word against a blank-separated list
 * by substring.
 */
#include "cmd_parse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

const char seq_cmd_list[] = "XFER PICKWAF PLACEWAF MOVE NFIND PLUVA CALIB ";
const char sl_seq_cmd_list[] = "SLGET SLPUT SLINIT SLUNLOAD ";

namespace {

const char SEPARATORS[] = " ,";

// The number a piece starts with; pieces too long for 64 bits saturate
// there, and the value keeps its low 32 bits, as a 32-bit long did.
int pieceValue(const char *piece) {
    errno = 0;
    long long v = std::strtoll(piece, nullptr, 10);
    // Masking through unsigned keeps the low 32 bits: 4294967297 reads 1, and -1 passes through as
    // 0xFFFFFFFF and comes back as -1.
    return static_cast<int>(static_cast<unsigned long long>(v) & 0xFFFFFFFFu);
}

} // namespace

int Low_Level_Cmd_String_Parse(char *text, int values[LL_MAX_VALUES]) {
    if (!text || !*text)
        return 0;
    int n = 0;
    char *save = nullptr;
    // Stops at LL_MAX_VALUES, so values never overruns and later pieces are dropped; a
    // one-character text gives 0.
    for (char *piece = strtok_r(text + 1, SEPARATORS, &save); piece && n < LL_MAX_VALUES;
         piece = strtok_r(nullptr, SEPARATORS, &save))
        values[n++] = pieceValue(piece);
    return n;
}

int Control_Cmd_String_Parse(char *text, char *words[SCRIPT_MAX_WORDS + 1]) {
    int n = 0;
    if (text && *text) {
        char *save = nullptr;
        for (char *piece = strtok_r(text + 1, SEPARATORS, &save); piece && n < SCRIPT_MAX_WORDS;
             piece = strtok_r(nullptr, SEPARATORS, &save))
            words[n++] = piece;
    }
    // The end marker is written even for null or empty text, so the result is never below 1.
    words[n] = nullptr;
    return n + 1;
}

bool is_sequence_command(const char *list, const char *line) {
    const char *blank = std::strchr(line, ' ');
    std::string word = blank ? std::string(line, blank) : std::string(line);
    // A substring test: "PICK" counts, since it occurs inside "PICKWAF".
    return !word.empty() && std::strstr(list, word.c_str()) != nullptr;
}
