// How the panel reads its number fields and its poll rate.
#pragma once

#include <cstdint>
#include <string>

// The leading decimal integer of a field (blanks, a sign, digits), in 64
// bits so that no entry wraps; text that is not a number gives 0, and one
// beyond 64 bits stops at the largest value of its sign.
int64_t FieldValue(const std::string &text);

// The poll timer's period for the rate in the field: at least 10 ms; a
// rate above 60000 ms (a minute) also polls every 10 ms.
uint32_t PollPeriod(int64_t rate);

// Positions travel as 24-bit values.
bool FitsPosition(int64_t position);
