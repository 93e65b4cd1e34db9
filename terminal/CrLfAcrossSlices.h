// Received text reaches a terminal in slices. A CR LF that two slices split
// (the CR last in one, the LF first in the next) ends one line, as one within
// a slice does.
#pragma once

#include <cstddef>

class CrLfAcrossSlices {
public:
    // How many bytes at the start of `slice` show nothing more: 1 for the LF
    // of a CR that ended the slice before, else 0.
    std::size_t Skip(const char *slice, std::size_t size) {
        const std::size_t skip = m_CrLast && size > 0 && slice[0] == '\n' ? 1 : 0;
        if (size > 0)
            m_CrLast = slice[size - 1] == '\r';
        return skip;
    }

private:
    bool m_CrLast = false;
};
