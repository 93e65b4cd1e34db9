// Module type names by the type code that a module reports (bits 8..15 of
// its MODULE_TYPE parameter); the same five characters begin the module's
// identify reply.
#pragma once

#include <cstdint>

inline constexpr int MODULE_TYPE_CODES = 22;
inline constexpr int MAX_MODULE = 32; // module numbers 1..31, the interface 32

extern const char *const ModuleTypeNames[MODULE_TYPE_CODES];

// The name of a type code; codes without a name of their own show row 0.
const char *ModuleTypeName(int code);
