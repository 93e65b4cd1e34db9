// The exports catch the exceptions of our layers' family (std::exception)
// that a core lets through and return a fixed value instead.
#pragma once

#include <exception>

template <typename Result, typename Call> Result Guarded(Result fallback, Call call) {
    try {
        return call();
    } catch (const std::exception &) {
        return fallback;
    }
}

template <typename Call> void Guarded(Call call) {
    try {
        call();
    } catch (const std::exception &) {
    }
}
