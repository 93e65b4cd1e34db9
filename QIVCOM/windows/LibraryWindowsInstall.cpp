// The library's setup dialog and read-out, installed on its communication
// object when the library loads. This file is linked into the library after
// the one that defines theCom, so theCom is built before the windows install
// themselves, and they are gone before it is.
#include "LibraryWindows.h"
#include "core/TheCom.h"

namespace {

CLibraryWindows theWindows(theCom);

} // namespace
