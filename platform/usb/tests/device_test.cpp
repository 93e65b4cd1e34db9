#include "server_gone_fs.h"
#include "sys/sys.h"
#include "usb/device.h"
#include "usb/faults.h"
#include "usb_fixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>

namespace {

class DeviceTest : public UsbFolderTest {
protected:
    // Serves "qiv0", opens it exclusively and accepts the connection.
    void SetUp() override {
        UsbFolderTest::SetUp();
        listener_ = serve("qiv0");
        ASSERT_EQ(device_.open(node("qiv0"), false), 0);
        peer_ = acceptPeer(listener_);
        ASSERT_GE(peer_, 0);
    }

    bool status(usb::UsbRxStatus &out, const char *terminator = nullptr) {
        uint32_t returned = 99;
        bool ok = device_.ioctl(usb::IOCTL_USB_GET_RX_STATUS, terminator, terminator ? 1 : 0, &out,
                                sizeof out, returned);
        EXPECT_EQ(returned, ok ? 16u : 0u);
        return ok;
    }

    bool setTimeout(uint32_t ms) {
        uint32_t returned = 0;
        return device_.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &ms, sizeof ms, nullptr, 0, returned);
    }

    std::string version(uint32_t capacity) {
        std::string text(capacity, '\0');
        uint32_t returned = 0;
        EXPECT_TRUE(
            device_.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, text.data(), capacity, returned));
        return text.substr(0, returned);
    }

    int listener_ = -1;
    int peer_ = -1;
    usb::Device device_;
};

TEST_F(DeviceTest, StatusCountsBytesAndFindsLineEndAndTerminator) {
    send(peer_, "ab\ncd\r\n");
    struct Case {
        const char *terminator;
        uint32_t termCount;
    } cases[] = {{nullptr, 0}, {"\r", 6}, {"\n", 3}, {"a", 1}, {"x", 0}, {"", 0}};
    for (const Case &c : cases) {
        usb::UsbRxStatus s{};
        ASSERT_TRUE(status(s, c.terminator));
        EXPECT_EQ(s.RxCount, 7u);
        EXPECT_EQ(s.LfCount, 3u);
        EXPECT_EQ(s.TermCount, c.termCount) << (c.terminator ? c.terminator : "none");
    }

    // Asking the status consumes nothing: the bytes are all still there.
    char in[7];
    uint32_t got = 0;
    ASSERT_TRUE(device_.read(in, 7, got));
    EXPECT_EQ(std::string(in, got), "ab\ncd\r\n");
    usb::UsbRxStatus s{};
    ASSERT_TRUE(status(s));
    EXPECT_EQ(s.RxCount, 0u);
    EXPECT_EQ(s.LfCount, 0u);
}

TEST_F(DeviceTest, StatusIntoAShortBufferFails) {
    send(peer_, "x");
    char small[15];
    uint32_t returned = 0;
    EXPECT_FALSE(device_.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, small, sizeof small, returned));
    EXPECT_EQ(device_.lastError(), EINVAL);
    EXPECT_EQ(returned, 0u);
}

TEST_F(DeviceTest, ReadTimeOutFailsAndReportsThePartialCount) {
    ASSERT_TRUE(setTimeout(50));
    EXPECT_EQ(device_.timeout(), 50u);
    send(peer_, "xyz");
    char in[8] = {};
    uint32_t got = 0;
    uint32_t start = sys::GetTickCount();
    EXPECT_FALSE(device_.read(in, 5, got));
    EXPECT_GE(sys::ticksSince(start), 50u);
    EXPECT_EQ(device_.lastError(), ETIMEDOUT);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(in, got), "xyz");
}

TEST_F(DeviceTest, ReadWaitsForTheRestOfItsBytes) {
    send(peer_, "abc");
    std::thread later([&] { send(peer_, "def"); });
    char in[6];
    uint32_t got = 0;
    bool ok = device_.read(in, 6, got);
    later.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(in, got), "abcdef");
}

TEST_F(DeviceTest, WriteReachesThePeer) {
    uint32_t written = 0;
    ASSERT_TRUE(device_.write("VER\r", 4, written));
    EXPECT_EQ(written, 4u);
    char in[8] = {};
    ASSERT_EQ(::recv(peer_, in, sizeof in, 0), 4);
    EXPECT_STREQ(in, "VER\r");
    EXPECT_TRUE(device_.write("", 0, written));
    EXPECT_EQ(written, 0u);
}

TEST_F(DeviceTest, PeerGoneFailsWriteStatusAndRead) {
    ::shutdown(peer_, SHUT_RDWR);
    uint32_t written = 0;
    EXPECT_FALSE(device_.write("VER\r", 4, written));
    EXPECT_EQ(device_.lastError(), EPIPE);

    usb::UsbRxStatus s{};
    EXPECT_FALSE(status(s));
    EXPECT_EQ(device_.lastError(), ENODEV);
    EXPECT_EQ(sys::errorText(device_.lastError()), "No such device\r\n");

    char in[1];
    uint32_t got = 0;
    EXPECT_FALSE(device_.read(in, 1, got));
    EXPECT_EQ(got, 0u);
}

TEST_F(DeviceTest, FlushDropsWhatTheDriverHolds) {
    send(peer_, "stale");
    uint32_t returned = 0;
    ASSERT_TRUE(device_.ioctl(usb::IOCTL_USB_FLUSH_RX, nullptr, 0, nullptr, 0, returned));
    usb::UsbRxStatus s{};
    ASSERT_TRUE(status(s));
    EXPECT_EQ(s.RxCount, 0u);
    send(peer_, "new\n");
    ASSERT_TRUE(status(s));
    EXPECT_EQ(s.RxCount, 4u);
    EXPECT_EQ(s.LfCount, 4u);
}

TEST_F(DeviceTest, VersionTextComesFromTheNodesFileOrTheLayer) {
    EXPECT_EQ(version(64), "QIV USB layer 3.00");
    std::ofstream(node("qiv0.version")) << "V3.01.0\n";
    EXPECT_EQ(version(64), "V3.01.0");
    // A buffer too small for the text gets its beginning.
    EXPECT_EQ(version(3), "V3.");
}

TEST_F(DeviceTest, UnreadableVersionFileFailsTheRequest) {
    // A folder, a pipe that nobody writes (an open of it for reading would
    // wait for a writer) and a name whose lookup fails for another reason
    // than its absence (a plain file where its path has a folder): only a
    // missing file means there is none, and the layer's own version then;
    // any other failure is the request's.
    std::ofstream(node("plain"));
    enum class Kind { Folder, Pipe, NotAFolderOnThePath };
    const struct {
        Kind kind;
        int error;
    } cases[] = {{Kind::Folder, EISDIR}, {Kind::Pipe, EINVAL}, {Kind::NotAFolderOnThePath, ENOTDIR}};
    for (const auto &c : cases) {
        std::filesystem::remove(node("qiv0.version"));
        if (c.kind == Kind::Pipe)
            ASSERT_EQ(::mkfifo(node("qiv0.version").c_str(), 0600), 0);
        else if (c.kind == Kind::Folder)
            std::filesystem::create_directory(node("qiv0.version"));
        else
            std::filesystem::create_symlink(node("plain") + "/version", node("qiv0.version"));
        char text[64];
        uint32_t returned = 99;
        EXPECT_FALSE(
            device_.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, text, sizeof text, returned));
        EXPECT_EQ(device_.lastError(), c.error) << static_cast<int>(c.kind);
        EXPECT_EQ(returned, 0u);
    }
}

// A version file that can be looked up and opened but not examined once
// open (its network filesystem's server went away in between) fails the
// request with the system's error, not as a file of the wrong kind.
TEST_F(DeviceTest, AVersionFileThatCannotBeExaminedOnceOpenFailsWithTheSystemsError) {
    const std::string mountPoint = node("remote");
    std::filesystem::create_directory(mountPoint);
    std::filesystem::create_symlink(mountPoint + "/version", node("qiv0.version"));

    // The child reports through its exit status: the request's error, or
    // 253 where the system allows it no such filesystem.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10); // a filesystem that never answers ends the child, not the test
        std::string why;
        if (!usb::test::mountServerGoneAfterOpen(mountPoint, why)) {
            std::fprintf(stderr, "no filesystem in user space: %s\n", why.c_str());
            _exit(253);
        }
        char text[64];
        uint32_t returned = 0;
        bool ok = device_.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, text, sizeof text, returned);
        _exit(ok ? 0 : device_.lastError());
    }
    int result = 0;
    ASSERT_EQ(waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result)) << "the request did not end";
    if (WEXITSTATUS(result) == 253)
        GTEST_SKIP() << "the system allows no filesystem in user space here";
    EXPECT_EQ(WEXITSTATUS(result), ENOTCONN);
}

// A terminal in the version file's place is refused without being opened:
// a process that has no controlling terminal (a session leader started
// without one, as a program started by a service is) must not take it as
// its own, and no open of it may happen at all.
TEST_F(DeviceTest, ATerminalInTheVersionFilesPlaceIsRefusedAndNeverOpened) {
    int master = linkTerminal("qiv0.version");
    ASSERT_GE(master, 0);
    int opens = keep(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_GE(::inotify_add_watch(opens, ptsname(master), IN_OPEN), 0);

    // The child reports through its exit status: the request's error, or
    // 255 when it found the terminal had become its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setsid() < 0)
            _exit(254);
        char text[64];
        uint32_t returned = 0;
        bool ok = device_.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, text, sizeof text, returned);
        int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        _exit(controlling >= 0 ? 255 : ok ? 0 : device_.lastError());
    }
    int result = 0;
    ASSERT_EQ(waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result));
    EXPECT_NE(WEXITSTATUS(result), 255) << "the version file's terminal became the process's own";
    EXPECT_EQ(WEXITSTATUS(result), EINVAL);
    char events[256];
    EXPECT_LT(::read(opens, events, sizeof events), 0) << "the version file's terminal was opened";
}

TEST_F(DeviceTest, InjectedControlFaultsFailTheirCodeOnly) {
    usb::test::FaultScope faults;
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO, 2);
    send(peer_, "a\n");
    usb::UsbRxStatus s{};
    EXPECT_TRUE(status(s));
    EXPECT_TRUE(status(s));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(status(s));
        EXPECT_EQ(device_.lastError(), EIO);
    }
    EXPECT_TRUE(setTimeout(100));

    usb::test::failControl(usb::IOCTL_USB_GET_DRIVER_VERSION, EPROTO);
    char text[8];
    uint32_t returned = 0;
    EXPECT_FALSE(device_.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, text, sizeof text, returned));
    EXPECT_EQ(device_.lastError(), EPROTO);

    usb::test::clearFaults();
    EXPECT_TRUE(status(s));
    EXPECT_EQ(s.RxCount, 2u);
}

TEST_F(DeviceTest, InjectedCloseFaultStillClosesTheDevice) {
    usb::test::FaultScope faults;
    usb::test::failClose(EIO);
    EXPECT_EQ(device_.close(), EIO);
    EXPECT_FALSE(device_.isOpen());
    // Once only, and only for an open device.
    EXPECT_EQ(device_.close(), 0);
    ASSERT_EQ(device_.open(node("qiv0"), false), 0);
    EXPECT_EQ(device_.close(), 0);
}

TEST_F(DeviceTest, ControlCodesCheckTheirArgumentsAndTheHandle) {
    EXPECT_EQ(device_.timeout(), usb::Device::defaultTimeoutMs);
    uint32_t returned = 0;
    uint32_t ms = 1000;
    // The time-out takes the same buffer as output or none.
    EXPECT_TRUE(device_.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &ms, sizeof ms, &ms, sizeof ms, returned));
    EXPECT_EQ(device_.timeout(), 1000u);
    EXPECT_FALSE(device_.ioctl(usb::IOCTL_USB_SET_TIMEOUT, nullptr, 0, nullptr, 0, returned));
    EXPECT_EQ(device_.lastError(), EINVAL);
    EXPECT_FALSE(device_.ioctl(0x222010, nullptr, 0, nullptr, 0, returned));
    EXPECT_EQ(device_.lastError(), ENOTTY);

    device_.close();
    EXPECT_FALSE(device_.ioctl(usb::IOCTL_USB_FLUSH_RX, nullptr, 0, nullptr, 0, returned));
    EXPECT_EQ(device_.lastError(), EBADF);
    uint32_t got = 0;
    EXPECT_FALSE(device_.read(nullptr, 0, got));
    EXPECT_EQ(device_.lastError(), EBADF);
}

TEST_F(DeviceTest, ExclusiveOpenShutsOutEveryOtherOpen) {
    device_.close();
    struct Case {
        bool firstShared, secondShared;
        int second;
    } cases[] = {{false, false, EBUSY}, {false, true, EBUSY}, {true, false, EBUSY}, {true, true, 0}};
    for (const Case &c : cases) {
        usb::Device first, second;
        ASSERT_EQ(first.open(node("qiv0"), c.firstShared), 0);
        EXPECT_EQ(second.open(node("qiv0"), c.secondShared), c.second)
            << c.firstShared << " then " << c.secondShared;
        first.close();
        second.close();
    }
    usb::Device again;
    EXPECT_EQ(again.open(node("qiv0"), false), 0);
}

TEST_F(DeviceTest, ExclusiveOpenHoldsAgainstAnotherProcess) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        usb::Device other;
        _exit(other.open(node("qiv0"), true));
    }
    int result = 0;
    ASSERT_EQ(waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result));
    EXPECT_EQ(WEXITSTATUS(result), EBUSY);
}

TEST_F(DeviceTest, OpenFailsOnWhatIsNoDevice) {
    std::ofstream(node("plain"));
    // A socket file that nobody serves any more.
    int stale = serve("stale");
    ::close(stale);
    fds_.pop_back();
    struct Case {
        const char *name;
        int error;
    } cases[] = {{"absent", ENOENT}, {"plain", ENODEV}, {"stale", ECONNREFUSED}};
    for (const Case &c : cases) {
        usb::Device d;
        EXPECT_EQ(d.open(node(c.name), true), c.error) << c.name;
        EXPECT_FALSE(d.isOpen());
        EXPECT_EQ(d.lastError(), c.error);
    }
}

// A server that takes no more connections (its queue full, as a paused
// simulated controller's) holds an open no longer than the time-out set on
// the device, which a close keeps for the next open. The default is fifty
// times as long, so the bound checked below cannot be met by it.
TEST_F(UsbFolderTest, AServerThatTakesNoConnectionsFailsTheOpenWithinTheDevicesTimeOut) {
    serve("qiv0");
    serve("full");
    for (int queued = 0;; ++queued) {
        int fd = keep(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, node("full").c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        ASSERT_LT(queued, 1000);
    }
    constexpr uint32_t asked = 100;
    static_assert(usb::Device::defaultTimeoutMs >= 50 * asked);
    usb::Device d;
    ASSERT_EQ(d.open(node("qiv0"), false), 0);
    uint32_t returned = 0;
    uint32_t ms = asked;
    ASSERT_TRUE(d.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &ms, sizeof ms, nullptr, 0, returned));
    ASSERT_EQ(d.close(), 0);
    EXPECT_EQ(d.timeout(), asked);

    uint32_t start = sys::GetTickCount();
    EXPECT_EQ(d.open(node("full"), false), ETIMEDOUT);
    uint32_t took = sys::ticksSince(start);
    EXPECT_FALSE(d.isOpen());
    EXPECT_GE(took + 10, asked); // the clock's granularity aside
    EXPECT_LT(took, usb::Device::defaultTimeoutMs / 2);
    EXPECT_EQ(d.timeout(), asked);
}

// A controller reached through a character device (here a pseudo-terminal's
// slave, linked into the folder) goes through the same buffer and codes.
TEST_F(UsbFolderTest, CharacterDeviceNodePassesBytesUntouched) {
    int master = linkTerminal("qiv0");
    ASSERT_GE(master, 0);

    usb::Device device;
    ASSERT_EQ(device.open(node("qiv0"), false), 0);
    usb::Device second;
    EXPECT_EQ(second.open(node("qiv0"), true), EBUSY);

    uint32_t written = 0;
    ASSERT_TRUE(device.write("VER\r", 4, written));
    char out[8] = {};
    ASSERT_EQ(::read(master, out, sizeof out), 4);
    EXPECT_STREQ(out, "VER\r");

    ASSERT_EQ(::write(master, "1\r\n\xff", 4), 4);
    usb::UsbRxStatus s{};
    uint32_t returned = 0;
    sys::Deadline deadline(2000);
    while (device.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &s, sizeof s, returned) && s.RxCount < 4 &&
           !deadline.expired())
        sys::waitReadable(device.pollFd(), deadline.remaining());
    EXPECT_EQ(s.RxCount, 4u);
    EXPECT_EQ(s.LfCount, 3u);
    char in[4];
    uint32_t got = 0;
    ASSERT_TRUE(device.read(in, 4, got));
    EXPECT_EQ(std::string(in, 4), std::string("1\r\n\xff", 4));
}

} // namespace
