// Conversions between the UTF-8 text that callers hold and the UTF-16LE bytes
// in which expandable strings are stored.
#pragma once

#include <string>

namespace registry {

// UTF-16LE bytes of `text`; a byte that is not valid UTF-8 becomes U+FFFD.
std::string utf8ToUtf16le(const std::string &text);
// UTF-8 text of UTF-16LE bytes (an odd last byte is ignored); an unpaired
// surrogate becomes U+FFFD.
std::string utf16leToUtf8(const std::string &bytes);

} // namespace registry
