// The lines of a module chooser, built from the identify request alone:
// "0 OFF", then "<address> <type name> V<version>" per module that answers.
#include "QivCom.h"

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
        lines[++count] = ModuleIdLine(a, id, version);
    }
    return count;
}
