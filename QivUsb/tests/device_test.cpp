// The terminal's device access against simulated controllers on USB nodes:
// listing, the shared open with its version text and escape, writes, reads
// and what each failure reports.
#include "terminal_fixture.h"

#include "sys/sys.h"
#include "usb/faults.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Polls the driver as the receive timer does until `count` bytes wait.
uint32_t waitForBytes(CUsbDevice &device, uint32_t count) {
    sys::Deadline deadline(3000);
    uint32_t waiting = 0;
    while ((waiting = device.GetRxLength()) < count && device.IsOpen() && !deadline.expired())
        std::this_thread::yield();
    return waiting;
}

std::string readAll(CUsbDevice &device, uint32_t count) {
    std::string bytes(count, '\0');
    bytes.resize(device.Read(reinterpret_cast<uint8_t *>(bytes.data()), count));
    return bytes;
}

} // namespace

using UsbDeviceTest = TerminalTest;

TEST_F(UsbDeviceTest, ListsAtMostTenControllersInOrder) {
    // Plain listening sockets are nodes enough for a listing.
    std::vector<int> sockets;
    for (int i = 0; i < 11; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string node = usbDir() + "/qiv" + std::to_string(i);
        node.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        sockets.push_back(fd);
    }
    CUsbDevice device;
    std::vector<std::string> paths = device.Enumerate();
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_EQ(paths.front(), usbDir() + "/qiv0");
    EXPECT_EQ(paths.back(), usbDir() + "/qiv9");
    for (int fd : sockets)
        ::close(fd);

    // A path longer than the driver's 260 characters is cut.
    std::filesystem::remove_all(usbDir());
    std::filesystem::create_directories(usbDir());
    sockets.clear();
    std::string longName(250, 'q');
    addController("short");
    std::filesystem::create_symlink(path(0), usbDir() + "/" + longName);
    paths = device.Enumerate();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].size(), CUsbDevice::kMaxPathChars);
    EXPECT_EQ(paths[0], (usbDir() + "/" + longName).substr(0, CUsbDevice::kMaxPathChars));
}

TEST_F(UsbDeviceTest, OpensSharedShowsTheVersionOnceAndSwitchesToAsciiLines) {
    sim::Simulator &controller = addController();
    RecordingHost host;
    CUsbDevice device(&host);
    device.m_PollPeriod = 25;
    device.Open(path(0));
    ASSERT_TRUE(device.IsOpen());
    EXPECT_EQ(host.printed, "3.10.2.0Device opened.\n");
    EXPECT_TRUE(host.menuOpen);
    EXPECT_TRUE(host.timerOn);
    EXPECT_EQ(host.timerPeriod, 25u);
    ASSERT_TRUE(receivedEscape(controller));
    EXPECT_EQ(escapes(controller), "A");

    // Another program may hold the same controller: the open is shared.
    usb::Device other;
    EXPECT_EQ(other.open(path(0), true), 0);
    other.close();

    EXPECT_TRUE(device.Close());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(host.menuOpen);
    EXPECT_FALSE(host.timerOn);
    EXPECT_EQ(host.printed, "3.10.2.0Device opened.\nDevice closed.\n");
    // The version is the driver's, asked once per run.
    device.Open(path(0));
    EXPECT_EQ(host.printed, "3.10.2.0Device opened.\nDevice closed.\nDevice opened.\n");
}

TEST_F(UsbDeviceTest, ALongVersionTextShowsItsFirst511Bytes) {
    std::string version(600, 'v');
    version[100] = '1';
    addController("qiv0", version);
    RecordingHost host;
    CUsbDevice device(&host);
    device.Open(path(0));
    EXPECT_EQ(host.printed, version.substr(0, 511) + "Device opened.\n");
}

TEST_F(UsbDeviceTest, WritesLinesAndReadsTheReply) {
    sim::Simulator &controller = addController();
    storeFile(controller, "REPLY", "line one\r\n:A\n");
    RecordingHost host;
    CUsbDevice device(&host);
    device.Open(path(0));
    device.Write("RETRIEVE REPLY\r");
    ASSERT_EQ(waitForBytes(device, 13), 13u);
    EXPECT_EQ(readAll(device, 13), "line one\r\n:A\n");
    EXPECT_TRUE(controller.waitForLine("RETRIEVE REPLY", 3000));
}

// What each failure that needs no injected fault says, and that only a failed
// status query or read closes the device (a write leaves it open).
TEST_F(UsbDeviceTest, FailuresAreOneRedReportEach) {
    RecordingHost host;
    CUsbDevice device(&host);

    device.Open(usbDir() + "/missing");
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(host.printed, sys::errorText(ENOENT) + "USB OUT Device closed!\r");
    EXPECT_FALSE(host.menuOpen);

    host.printed.clear();
    device.Write("VER\r");
    EXPECT_EQ(host.printed, "Failed to write to Device - USB OUT Device closed!\r");
    host.printed.clear();
    host.timerOn = true;
    uint8_t byte;
    EXPECT_EQ(device.Read(&byte, 1), 0u);
    EXPECT_EQ(host.printed, "Failed to read to Device - USB Device closed!\r");
    EXPECT_FALSE(host.timerOn) << "a read with no device stops the receive timer";

    // Closing with nothing open fails as closing no handle does.
    host.printed.clear();
    EXPECT_FALSE(device.Close());
    EXPECT_EQ(host.printed, sys::errorText(EBADF) + "Failed to close Device!\r");

    // A controller that cannot start the timer still opens.
    addController();
    host.timerStarts = false;
    host.printed.clear();
    device.Open(path(0));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(host.printed, "3.10.2.0Device opened.\nUnable to start read length timer!\n");
}

// A controller that goes away: a write says so and the device stays open; the
// next status query reports it once and closes the device.
TEST_F(UsbDeviceTest, AControllerThatGoesAwayIsReportedOnceAndClosed) {
    sim::Simulator &controller = addController();
    RecordingHost host;
    CUsbDevice device(&host);
    device.Open(path(0));
    ASSERT_TRUE(device.IsOpen());
    controller.stop();
    host.printed.clear();
    device.Write("VER\r");
    EXPECT_EQ(host.printed, sys::errorText(EPIPE) + "Failed to write Device!\r");
    EXPECT_TRUE(device.IsOpen());

    host.printed.clear();
    EXPECT_EQ(device.GetRxLength(), 0u);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(host.timerOn);
    EXPECT_FALSE(host.menuOpen);
    // The system's text for how the link ended (reset or gone), then the lines.
    std::string lines = "Failed to read device length!\rError reading receive length!\nDevice closed.\n";
    EXPECT_TRUE(host.printed == sys::errorText(ECONNRESET) + lines ||
                host.printed == sys::errorText(ENODEV) + lines)
        << host.printed;
}

// A read that fails part way reports once and closes the device, so that the
// next tick does not fail again.
TEST_F(UsbDeviceTest, AFailedReadClosesTheDevice) {
    sim::Simulator &controller = addController();
    storeFile(controller, "FOUR", "1234");
    RecordingHost host;
    CUsbDevice device(&host);
    device.Open(path(0));
    device.Write("RETRIEVE FOUR\r");
    ASSERT_EQ(waitForBytes(device, 4), 4u);
    controller.stop();
    host.printed.clear();
    EXPECT_EQ(readAll(device, 5), "1234");
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(host.printed, sys::errorText(ENODEV) + "Failed to read Device!\rDevice closed.\n");
}

// Driver failures through the seam: each is reported once. A version text
// that cannot be read leaves the device usable; the others close it (the
// menu offering Open again), so that nothing fails twice.
TEST_F(UsbDeviceTest, DriverFailuresReportOnce) {
    usb::test::FaultScope faults;
    sim::Simulator &controller = addController();
    RecordingHost host;
    CUsbDevice device(&host);

    // The version text cannot be read: said once, and the device opens.
    usb::test::failControl(usb::IOCTL_USB_GET_DRIVER_VERSION, EIO);
    device.Open(path(0));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(host.menuOpen);
    EXPECT_TRUE(host.timerOn);
    EXPECT_EQ(host.printed, "ERROR: Reading Driver Version.\nDevice opened.\n");
    ASSERT_TRUE(receivedEscape(controller));
    device.Close();
    host.printed.clear();
    device.Open(path(0));
    EXPECT_EQ(host.printed, "Device opened.\n") << "the version is asked once per run";
    usb::test::clearFaults();

    // The receive status fails.
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO);
    host.printed.clear();
    EXPECT_EQ(device.GetRxLength(), 0u);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(host.timerOn);
    EXPECT_FALSE(host.menuOpen);
    EXPECT_EQ(host.printed,
              sys::errorText(EIO) +
                  "Failed to read device length!\rError reading receive length!\nDevice closed.\n");
    usb::test::clearFaults();

    // The close fails: closed all the same, and the menu says so.
    device.Open(path(0));
    ASSERT_TRUE(device.IsOpen());
    usb::test::failClose(EIO);
    host.printed.clear();
    EXPECT_FALSE(device.Close());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(host.menuOpen);
    EXPECT_FALSE(host.timerOn);
    EXPECT_EQ(host.printed, sys::errorText(EIO) + "Failed to close Device!\r");
}
