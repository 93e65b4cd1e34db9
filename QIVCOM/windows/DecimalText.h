// Numbers typed into the library's dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A signed 32-bit decimal number, blanks around it allowed; nothing for any
// other text (empty, letters after the digits, out of range).
std::optional<int32_t> ParseDecimal(const std::string &text);
