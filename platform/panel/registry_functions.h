// The registry functions of the panel programs: one DWORD value at a time,
// read from or written to a key of the `registry` layer (one file per key
// under the registry root). Key paths use backslashes
// ("SOFTWARE\\Vesk\\CVI_Filter_Wheel"). Neither function shows anything.
#pragma once

#include <cstdint>

// The one root the programs use.
enum { REGISTRY_LOCAL_MACHINE = 1 };

enum {
    REGISTRY_NO_ERROR = 0,
    REGISTRY_ERR_PARAMETER = -1, // unknown root, a NULL value pointer, a NULL or empty key
    REGISTRY_ERR_NO_KEY =
        -2, // the key does not exist or cannot be read (also a key path with an empty, "." or ".." part)
    REGISTRY_ERR_NO_VALUE = -3,   // the key has no value of that name
    REGISTRY_ERR_WRONG_TYPE = -4, // the value exists but is not a DWORD
    REGISTRY_ERR_WRITE = -5,      // the key could not be created or written, or its path is malformed
};

// Reads the DWORD `valueName` of `subkey` into *value. Succeeds only when the
// value exists as a DWORD; on any failure *value is left as it was, so a
// caller's default stays. `bigEndian` non-zero takes the stored number's
// bytes in the reverse order. Returns 0 or a REGISTRY_ERR_* code.
int RegReadULong(int rootKey, const char *subkey, const char *valueName, uint32_t *value, int bigEndian);
// Writes `value` as the DWORD `valueName` of `subkey`, creating the key (and
// the folders above it) when missing and replacing a value of another type.
// `bigEndian` non-zero stores the number's bytes in the reverse order.
// Returns 0 or a REGISTRY_ERR_* code.
int RegWriteULong(int rootKey, const char *subkey, const char *valueName, uint32_t value, int bigEndian);
