// The parsers of run-list lines: the values of a '!' line, the words of a
// '*' line, and the test that makes an ASCII line a sequence command. The
// two splitters skip the line's first character and split the rest at
// blanks and commas in place, as the dispatcher hands them its own copy.
#pragma once

// A run-list line holds at most this many characters; longer ones are cut.
inline constexpr int RUN_LINE_MAX = 127;
// A '!' line keeps at most this many values, a '*' line this many words.
inline constexpr int LL_MAX_VALUES = 10;
inline constexpr int SCRIPT_MAX_WORDS = 9;

// Reads each piece as a decimal number (a piece that does not start with
// one reads 0, "12abc" reads 12; values beyond 32 bits keep their low 32
// bits) into `values`; returns how many were read, at most LL_MAX_VALUES.
int Low_Level_Cmd_String_Parse(char *text, int values[LL_MAX_VALUES]);

// Points `words` at the pieces, at most SCRIPT_MAX_WORDS (further ones are
// ignored), and ends the list with a null pointer; returns the number of
// words plus one, the end marker counted.
int Control_Cmd_String_Parse(char *text, char *words[SCRIPT_MAX_WORDS + 1]);

// The sequence commands of the multi-task firmware and of the slide loader.
extern const char seq_cmd_list[];
extern const char sl_seq_cmd_list[];

// True when the first word of `line` (upper case, with its CR) occurs
// anywhere inside `list`: the word runs up to the first blank, so the CR
// belongs to it when the line has no blank. An empty first word (a line
// that starts with a blank) is no sequence command.
bool is_sequence_command(const char *list, const char *line);
