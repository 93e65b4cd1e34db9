// The editor's numeric fields: a decimal number as "%d" reads one (leading
// blanks, an optional sign, digits), taken in 64 bits so that no entry
// overflows; callers keep the low 32, 16 or 8 bits the field holds. Empty
// text, or text that does not begin with a number, is 0.
#pragma once

#include <cstdint>
#include <string>

uint64_t ParseDecimalField(const std::string &text);
