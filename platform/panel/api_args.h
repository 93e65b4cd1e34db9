// Reading the variadic arguments of the C-style functions by the data type
// they carry, and writing results through the caller's pointers.
#pragma once

#include "panel/core.h"

#include <cstdarg>
#include <cstring>

namespace panel {

// Stands for the output pointer of a function that has none, where the
// checks of a family of functions expect one.
inline const int kNoOutputValue = 0;
inline const void *const kNoOutput = &kNoOutputValue;

// `type` is VAL_INTEGER, VAL_DOUBLE, VAL_STRING or 4 (a pointer). A null
// text reads as empty.
inline Value readArg(va_list &args, int type) {
    Value v;
    v.type = type;
    switch (type) {
    case VAL_INTEGER:
        v.i = va_arg(args, int);
        break;
    case VAL_DOUBLE:
        v.d = va_arg(args, double);
        break;
    case VAL_STRING: {
        const char *s = va_arg(args, const char *);
        v.s = s ? s : "";
        break;
    }
    default:
        v.p = va_arg(args, void *);
        break;
    }
    return v;
}

// Writes the value as its type: int *, double *, char * (with its NUL) or void **.
inline void writeOut(void *out, const Value &v) {
    switch (v.type) {
    case VAL_INTEGER:
        *static_cast<int *>(out) = v.i;
        break;
    case VAL_DOUBLE:
        *static_cast<double *>(out) = v.d;
        break;
    case VAL_STRING:
        std::memcpy(out, v.s.c_str(), v.s.size() + 1);
        break;
    default:
        *static_cast<void **>(out) = v.p;
        break;
    }
}

} // namespace panel
