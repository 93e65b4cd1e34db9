// The run-list file reader on any file content.
#include "ovx_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> lines;
    ovx_parse(std::string(reinterpret_cast<const char *>(data), size), lines);
    return 0;
}
