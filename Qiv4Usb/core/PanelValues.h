// How the panel reads its number fields and its poll rate.
#pragma once

#include <cstdint>
#include <string>

// The leading decimal integer of a field (blanks, a sign, digits), in 64
// bits so that no entry wraps; text that is not a number gives 0, and one
// beyond 64 bits stops at the largest value of its sign.
int64_t FieldValue(const std::string &text);

// The poll timer's period for the rate in the field: 10 ms to 60000 ms (a
// minute), a rate outside taking the nearer end.
uint32_t PollPeriod(int64_t rate);

// Whether a line of the module list ("3 VRAK  V1.2") names a motor module:
// its type text, after the address and a blank, is of the motor family
// ("VRAK" and its variants). Other kinds read the motor's command bytes as
// commands of their own.
bool IsMotorModuleLine(const std::string &line);

// Positions travel as 24-bit values.
bool FitsPosition(int64_t position);
