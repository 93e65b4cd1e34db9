/*
 * Maps module type codes to five-character names; any code outside 0..21 falls back to row 0.
 */
#include "ModuleTypes.h"

const char *const ModuleTypeNames[MODULE_TYPE_CODES] = {
    "OLVEK", "VRAK ", "VRAK ", "VRAKL", "DORVA", "VRAKU", "VRAKE", "VRAKO", "DORVA", "GORPA", "GORPA",
    "ZUPEL", "GRIV ", "GRIV ", "PLUVA", "PLUVA", "TOLVI", "GRIV ", "TEWK ", "NUBRE", "OXU  ", "HUZO ",
};

const char *ModuleTypeName(int code) {
    return ModuleTypeNames[code >= 0 && code < MODULE_TYPE_CODES ? code : 0];
}
