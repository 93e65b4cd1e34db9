// A file on a filesystem whose server goes away once the file is open, as a
// network filesystem's does when its link drops: the file's name and kind can
// be looked up and the file opened, and after that every question about it
// fails with ENOTCONN. The filesystem is served in user space by a thread of
// the calling process, in a user and mount namespace of the process's own, so
// no privilege is needed and nobody else sees it. Only for a child process
// that ends once done: the mount goes with it.
#pragma once

#include <string>

namespace usb::test {

// Mounts the filesystem on the empty folder `mountPoint`; its one file is
// mountPoint/version. False, with `why`, where the system allows no such
// mount (no /dev/fuse, no user namespaces).
bool mountServerGoneAfterOpen(const std::string &mountPoint, std::string &why);

} // namespace usb::test
