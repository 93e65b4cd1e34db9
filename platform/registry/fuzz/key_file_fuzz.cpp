// Any text fed to the key file parser must neither crash it nor give values
// that do not survive being written and read again.
#include "registry/registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string warnings;
    auto values = registry::parseKeyFile(text, &warnings);
    std::string written = registry::formatKeyFile("SOFTWARE\\Vesk\\QIV_DLL", values);
    std::string rewarnings;
    if (registry::parseKeyFile(written, &rewarnings) != values || !rewarnings.empty())
        std::abort();
    return 0;
}
