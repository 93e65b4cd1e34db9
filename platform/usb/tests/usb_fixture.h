// A temporary device folder ($QIV_USB_DIR) in which a test serves device
// nodes as Unix sockets, the way the simulated controller does.
#pragma once

#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

class UsbFolderTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("QIV_USB_DIR", folder_.path().c_str(), 1); }
    void TearDown() override {
        for (int fd : fds_)
            ::close(fd);
        unsetenv("QIV_USB_DIR");
    }

    std::string node(const std::string &name) const { return folder_.path(name); }

    // A listening socket at the node `name`; connections wait in its backlog
    // until acceptPeer takes them, so a test needs no server thread.
    int serve(const std::string &name) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, node(name).c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 16), 0);
        return keep(fd);
    }

    // A pseudo-terminal whose slave is linked into the folder as `name`;
    // returns its master, or -1 after a failed assertion.
    int linkTerminal(const std::string &name) {
        int master = keep(posix_openpt(O_RDWR | O_NOCTTY));
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return -1;
        }
        std::filesystem::create_symlink(ptsname(master), node(name));
        return master;
    }

    int acceptPeer(int listener) { return keep(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)); }

    void send(int peer, const std::string &bytes) {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    int keep(int fd) {
        if (fd >= 0)
            fds_.push_back(fd);
        return fd;
    }

    TempFolder folder_{"qivusb"};
    std::vector<int> fds_;
};
