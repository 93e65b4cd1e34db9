// The library's own firmware dialogs, installed on its communication object
// when the library loads. This file is linked into the library after the
// one that defines theCom, so theCom is built (and its pointer to these
// windows cleared) before the windows install themselves.
#include "FirmwareTransferWindows.h"
#include "core/TheCom.h"

namespace {

CFirmwareTransferWindows theFirmwareWindows(theCom);

} // namespace
