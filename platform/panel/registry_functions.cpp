/*
 * Maps the two DWORD functions onto registry::Key. Arguments are checked first. Then the key is
 * opened read-only for a read, or created for a write, and each registry failure becomes one
 * REGISTRY_ERR_* code. The byte-order flag swaps the number in both directions, so a value written
 * and read with the same flag comes back unchanged.
 */
#include "panel/registry_functions.h"

#include "registry/registry.h"

namespace {

uint32_t ordered(uint32_t value, int bigEndian) {
    // With bigEndian non-zero, 0x12345678 becomes 0x78563412.
    return bigEndian ? __builtin_bswap32(value) : value;
}

bool validNames(int rootKey, const char *subkey, const char *valueName) {
    // Only the local-machine root is accepted, and an empty value name passes.
    return rootKey == REGISTRY_LOCAL_MACHINE && subkey && *subkey && valueName;
}

} // namespace

int RegReadULong(int rootKey, const char *subkey, const char *valueName, uint32_t *value, int bigEndian) {
    if (!validNames(rootKey, subkey, valueName) || !value)
        return REGISTRY_ERR_PARAMETER;
    registry::Key key;
    if (!key.openReadOnly(subkey))
        return REGISTRY_ERR_NO_KEY;
    uint32_t stored = 0;
    switch (key.queryType(valueName)) {
    case registry::Type::None:
        return REGISTRY_ERR_NO_VALUE;
    case registry::Type::DWord:
        key.queryDWord(valueName, stored);
        *value = ordered(stored, bigEndian);
        return REGISTRY_NO_ERROR;
    default:
        return REGISTRY_ERR_WRONG_TYPE;
    }
}

int RegWriteULong(int rootKey, const char *subkey, const char *valueName, uint32_t value, int bigEndian) {
    if (!validNames(rootKey, subkey, valueName))
        return REGISTRY_ERR_PARAMETER;
    registry::Key key;
    if (!key.create(subkey))
        return REGISTRY_ERR_WRITE;
    return key.setDWord(valueName, ordered(value, bigEndian)) ? REGISTRY_NO_ERROR : REGISTRY_ERR_WRITE;
}
