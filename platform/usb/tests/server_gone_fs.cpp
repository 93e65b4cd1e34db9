/*
 * Serves a tiny filesystem over the raw /dev/fuse protocol, with no FUSE library.
 * mountServerGoneAfterOpen enters a private user and mount namespace, opens the device, mounts a
 * root folder holding one read-only file, and hands the connection to a detached thread running
 * serve. serve reads one request at a time and writes one reply for each request that expects one.
 * The opened flag it keeps is set by the first OPEN; after that, every GETATTR of the file fails
 * with ENOTCONN while the root still answers. The namespace steps must run in their written order
 * before the mount.
 */
#include "server_gone_fs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/fuse.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace usb::test {
namespace {

// FUSE_ROOT_ID is the node id the kernel uses for the mount's root; the single file gets id 2.
constexpr uint64_t rootNode = FUSE_ROOT_ID, fileNode = 2;

fuse_attr attributesOf(uint64_t node) {
    fuse_attr a{};
    a.ino = node;
    // Any id other than the root gets the attributes of an 8-byte read-only regular file.
    a.mode = node == rootNode ? S_IFDIR | 0755 : S_IFREG | 0444;
    a.nlink = 1;
    a.size = node == rootNode ? 0 : 8;
    return a;
}

// Answers the kernel's requests until the filesystem is unmounted. Times of
// validity are 0 throughout, so the kernel asks again each time instead of
// answering from what it kept.
void serve(int fd) {
    // The kernel rejects reads into a buffer smaller than FUSE_MIN_READ_BUFFER; the extra room
    // leaves space for larger requests.
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 65536);
    uint32_t minor = 0;
    bool opened = false;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == ENOENT))
            continue; // ENOENT: a request taken back before it was read
        // A short read, or any error other than EINTR or ENOENT (for example once the filesystem
        // is unmounted), ends the thread.
        if (n < static_cast<ssize_t>(sizeof(fuse_in_header)))
            return;
        fuse_in_header in;
        std::memcpy(&in, buffer.data(), sizeof in);
        const char *arguments = buffer.data() + sizeof in;
        auto reply = [&](int error, const void *out, size_t size) {
            std::vector<char> message(sizeof(fuse_out_header) + size);
            // The header's error field carries the negated errno, and unique ties the answer to
            // its request.
            fuse_out_header header{static_cast<uint32_t>(message.size()), -error, in.unique};
            std::memcpy(message.data(), &header, sizeof header);
            if (size)
                std::memcpy(message.data() + sizeof header, out, size);
            (void)!::write(fd, message.data(), message.size());
        };
        switch (in.opcode) {
        case FUSE_INIT: {
            fuse_init_in init;
            std::memcpy(&init, arguments, sizeof init);
            // The kernel and this header may speak different minor versions, so the lower of the
            // two is used.
            minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = minor;
            out.max_readahead = init.max_readahead;
            out.max_background = 1;
            out.congestion_threshold = 1;
            out.max_write = 4096;
            out.time_gran = 1;
            // Kernels that speak a minor version below 23 expect the shorter compat reply to INIT.
            reply(0, &out, minor < 23 ? FUSE_COMPAT_22_INIT_OUT_SIZE : sizeof out);
            break;
        }
        case FUSE_LOOKUP: {
            // A lookup's argument is the NUL-terminated name; only "version" directly under the
            // root exists.
            if (in.nodeid != rootNode || std::strcmp(arguments, "version") != 0) {
                reply(ENOENT, nullptr, 0);
                break;
            }
            fuse_entry_out out{};
            out.nodeid = fileNode;
            out.generation = 1;
            out.attr = attributesOf(fileNode);
            reply(0, &out, sizeof out);
            break;
        }
        case FUSE_GETATTR: {
            // Once any open has happened, the file's attributes fail the way they would if the
            // server had dropped.
            if (in.nodeid == fileNode && opened) {
                reply(ENOTCONN, nullptr, 0);
                break;
            }
            fuse_attr_out out{};
            out.attr = attributesOf(in.nodeid);
            reply(0, &out, sizeof out);
            break;
        }
        case FUSE_OPEN: {
            // Never cleared again, not even by RELEASE, so the file stays unreachable after its
            // first open.
            opened = true;
            fuse_open_out out{};
            out.fh = 1;
            reply(0, &out, sizeof out);
            break;
        }
        case FUSE_FLUSH:
        case FUSE_RELEASE:
            reply(0, nullptr, 0);
            break;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            // The kernel awaits no reply to these, so none is written.
            break; // no answer is awaited
        default:
            // Every other operation, reading included, is refused with ENOSYS.
            reply(ENOSYS, nullptr, 0);
        }
    }
}

bool writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path);
    // True only if the whole text is accepted once flushed; a refused write to a /proc file shows
    // up as a failure here.
    return static_cast<bool>(out << text << std::flush);
}

} // namespace

bool mountServerGoneAfterOpen(const std::string &mountPoint, std::string &why) {
    auto fail = [&why](const std::string &step) {
        // Reports the step that failed, together with the current errno text.
        why = step + ": " + std::strerror(errno);
        return false;
    };
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    // unshare with CLONE_NEWUSER fails in a process that already runs several threads, so this
    // must come before any thread starts.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return fail("a user and mount namespace");
    // setgroups must be denied before an unprivileged process may write its gid_map; each map ties
    // the namespace's root to the caller's id.
    if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + gid + " 1"))
        return fail("the namespace's user");
    // Marking every mount private and recursive keeps the FUSE mount from propagating out of this
    // namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return fail("private mounts");
    // The device is opened inside the namespace: the mount takes only a
    // connection opened in its own user namespace.
    int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail("/dev/fuse");
    // fd names the connection that serves the mount; user_id and group_id 0 are the namespace's
    // root, which the maps tie to the caller.
    const std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("server-gone", mountPoint.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return fail("the mount");
    // Detached, the thread serves until its read fails, and the mount lives as long as the process
    // does.
    std::thread(serve, fd).detach();
    return true;
}

} // namespace usb::test
