/*
 * Scans the arguments for a '/' followed by 'v' in either case. For example, "-x /Verbose"
 * matches, while "-v" does not.
 */
#include "TransactionSwitch.h"

#include <cctype>

bool HasTransactionSwitch(const std::string &arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != '/')
            continue;
        ++i;
        if (i < arguments.size() && std::toupper(static_cast<unsigned char>(arguments[i])) == 'V')
            return true;
    }
    return false;
}
