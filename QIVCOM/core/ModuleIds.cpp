// The lines of a module chooser, built from the identify request alone:
// "0 OFF", then "<address> <type name> V<version>" per module that answers.
#include "QivCom.h"

#include <cstdio>

namespace {

constexpr int CHOOSER_MODULES = 20;
constexpr int IDENTIFY_REQUESTS = 6;

} // namespace

int CQivCom::ReadIdentity(int module, uint8_t (&reply)[LL_IDENTIFY_LENGTH]) {
    return ReadLowLevel(static_cast<uint8_t>(module), LL_IDENTIFY, LL_IDENTIFY_LENGTH, reply);
}

int CQivCom::GetIds(std::string *lines) {
    if (!IsOpen())
        return 0;
    lines[0] = "0 OFF";
    int count = 0;
    for (int a = 1; a <= CHOOSER_MODULES; ++a) {
        uint8_t id[LL_IDENTIFY_LENGTH];
        // A module answers alternately with its name and its version, and
        // '$' while it has no answer ready.
        int failed = ReadIdentity(a, id);
        for (int request = 1; failed == 0 && request < IDENTIFY_REQUESTS &&
                              (id[0] == ID_REPLY_VERSION || id[0] == ID_REPLY_NOT_READY);
             ++request)
            failed = ReadIdentity(a, id);
        uint8_t version[LL_IDENTIFY_LENGTH];
        if (failed == 0)
            failed = ReadIdentity(a, version);
        // A silent link ends the list rather than listing what never answered.
        if (failed != 0)
            break;
        if (id[0] == ID_REPLY_ABSENT)
            continue;
        char name[MODULE_NAME_LENGTH + 1] = {};
        for (int i = 0; i < MODULE_NAME_LENGTH && id[i]; ++i)
            name[i] = static_cast<char>(id[i]);
        char line[64];
        snprintf(line, sizeof line, "%d %s V%G", a, name,
                 static_cast<int8_t>(version[ID_REPLY_VERSION_BYTE]) / 10.0);
        lines[++count] = line;
    }
    return count;
}
