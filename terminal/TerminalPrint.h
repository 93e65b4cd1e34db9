// How the programs' terminals take text: each keeps a bounded number of
// characters, dropping its oldest lines, and breaks a line longer than a
// display line onto the next one, so that printing costs time in proportion
// to the text printed, whatever its shape.
#pragma once

#include "ui/rich_edit.h"

#include <cstddef>
#include <string>

// The most characters a terminal keeps.
inline constexpr long kTerminalMaxChars = 262144;
// The longest display line; a longer line goes on after a soft line break.
inline constexpr size_t kTerminalLineChars = 1024;

// Inserts `text` in `color` at the caret (replacing the selection) or at the
// end, its long lines broken, then drops the oldest lines beyond the bound.
void PrintBounded(ui::RichEdit &terminal, const std::string &text, ui::Color color, ui::RichEdit::At where);
// Drops the oldest lines beyond the bound (after typing or pasting).
void KeepTerminalBound(ui::RichEdit &terminal);
// What a terminal takes of a paste: what typing it would leave, at most its
// last kTerminalMaxChars characters, the oldest lines dropped to make room
// first, so that a very large clipboard never goes in whole.
std::string PasteBounded(ui::RichEdit &terminal, const std::string &text);
