// The library's own firmware dialogs, installed on its communication object
// when the library loads.
#include "FirmwareTransferWindows.h"
#include "core/TheCom.h"

namespace {

CFirmwareTransferWindows theFirmwareWindows(theCom);

} // namespace
