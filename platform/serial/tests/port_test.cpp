#include "serial/port.h"
#include "sys/sys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// A pseudo-terminal whose slave is "COM3". The test keeps its own descriptor
// of the slave to read back the terminal settings the port applied.
class PortTest : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slavePath_ = ptsname(master_);
        slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        setenv("QIV_COM3", slavePath_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QIV_COM3");
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }

    // Opens COM3 in raw mode at 9600 baud with the given time-outs.
    void openRaw(serial::Port &port, uint32_t readMs = 0, uint32_t writeMs = 0) {
        ASSERT_EQ(port.open("COM3"), 0);
        ASSERT_EQ(port.configure({}), 0);
        port.setTimeouts(readMs, writeMs);
    }

    void sendFromMaster(const std::string &text) {
        ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Waits until the port holds `count` received bytes, or two seconds pass.
    uint32_t waitForBytes(serial::Port &port, uint32_t count) {
        sys::Deadline deadline(2000);
        uint32_t waiting = 0;
        while (port.bytesWaiting(waiting) == 0 && waiting < count && !deadline.expired())
            sys::waitReadable(port.fd(), deadline.remaining());
        return waiting;
    }

    termios slaveTermios() {
        termios t{};
        EXPECT_EQ(tcgetattr(slave_, &t), 0);
        return t;
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

TEST(DevicePath, MapsWindowsNamesToDevices) {
    setenv("QIV_COM5", "/tmp/mapped-port", 1);
    unsetenv("QIV_COM1");
    unsetenv("QIV_COM10");
    struct Case {
        const char *name;
        const char *path;
    } cases[] = {
        {"COM5", "/tmp/mapped-port"},
        {"com5", "/tmp/mapped-port"},
        {"COM1", "/dev/ttyS0"},
        {"COM10", "/dev/ttyS9"},
        {"COM0", "COM0"},
        {"COM1x", "COM1x"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(serial::devicePath(c.name), c.path) << c.name;
    unsetenv("QIV_COM5");
}

TEST_F(PortTest, ConfigureAppliesSettingsToTheTerminal) {
    struct Case {
        serial::Settings settings;
        speed_t speed;
        bool odd;
        bool twoStopBits;
    } cases[] = {
        {{110, serial::Parity::None, serial::StopBits::One}, B110, false, false},
        {{9600, serial::Parity::Odd, serial::StopBits::Two}, B9600, true, true},
        {{57600, serial::Parity::Even, serial::StopBits::One}, B57600, false, false},
        {{115200, serial::Parity::Odd, serial::StopBits::Two}, B115200, true, true},
    };
    serial::Port port;
    ASSERT_EQ(port.open("COM3"), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings.baud);
        ASSERT_EQ(port.configure(c.settings), 0);
        termios t = slaveTermios();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        // A pseudo-terminal clears PARENB whatever it is given, but keeps
        // PARODD, which tells odd from even.
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);

        serial::Settings now = port.current();
        EXPECT_EQ(now.baud, c.settings.baud);
        EXPECT_EQ(now.stopBits, c.settings.stopBits);
    }
}

TEST_F(PortTest, KeepLeavesParityAndStopBitsAsThePortHadThem) {
    serial::Port port;
    ASSERT_EQ(port.open("COM3"), 0);
    ASSERT_EQ(port.configure({9600, serial::Parity::Odd, serial::StopBits::Two}), 0);
    ASSERT_EQ(port.configure({19200, serial::Parity::Keep, serial::StopBits::Keep}), 0);
    termios t = slaveTermios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
    EXPECT_NE(t.c_cflag & PARODD, 0u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
}

TEST_F(PortTest, UnsupportedRateIsRefusedAndChangesNothing) {
    serial::Port port;
    ASSERT_EQ(port.open("COM3"), 0);
    ASSERT_EQ(port.configure({4800}), 0);
    EXPECT_EQ(port.configure({12345}), EINVAL);
    termios t = slaveTermios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
}

TEST_F(PortTest, SecondOpenIsRefusedUntilTheFirstCloses) {
    serial::Port first, second;
    ASSERT_EQ(first.open("COM3"), 0);
    EXPECT_EQ(second.open("COM3"), EBUSY);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(sys::errorText(EBUSY), "Device or resource busy\r\n");
    first.close();
    EXPECT_EQ(second.open("COM3"), 0);
}

TEST_F(PortTest, MissingDeviceFailsToOpen) {
    setenv("QIV_COM7", "/nonexistent/tty", 1);
    serial::Port port;
    EXPECT_EQ(port.open("COM7"), ENOENT);
    EXPECT_FALSE(port.isOpen());
    unsetenv("QIV_COM7");
}

TEST_F(PortTest, DataFlowsBothWays) {
    serial::Port port;
    openRaw(port, 2000, 2000);
    ASSERT_EQ(port.write("hello\r", 6), 6);
    char got[16] = {};
    ASSERT_TRUE(sys::waitReadable(master_, 2000));
    EXPECT_EQ(::read(master_, got, sizeof got), 6);
    EXPECT_STREQ(got, "hello\r");

    // Raw mode passes CR, LF and 0xFF through untouched.
    sendFromMaster(std::string("a\r\n\xff", 4));
    char in[4] = {};
    ASSERT_EQ(port.read(in, 4), 4);
    EXPECT_EQ(std::string(in, 4), std::string("a\r\n\xff", 4));
}

TEST_F(PortTest, ReadTimeOutReturnsTheShortCount) {
    serial::Port port;
    openRaw(port, 100);
    sendFromMaster("ab");
    char in[8];
    uint32_t start = sys::GetTickCount();
    EXPECT_EQ(port.read(in, sizeof in), 2);
    EXPECT_GE(sys::ticksSince(start), 100u);
    EXPECT_EQ(std::string(in, 2), "ab");

    port.setTimeouts(0, 0);
    EXPECT_EQ(port.read(in, sizeof in), 0);
}

TEST_F(PortTest, BytesWaitingAndPurge) {
    serial::Port port;
    openRaw(port);
    uint32_t waiting = 0;
    ASSERT_EQ(port.bytesWaiting(waiting), 0);
    EXPECT_EQ(waiting, 0u);
    sendFromMaster("12345");
    EXPECT_EQ(waitForBytes(port, 5), 5u);

    port.purge(true, true);
    ASSERT_EQ(port.bytesWaiting(waiting), 0);
    EXPECT_EQ(waiting, 0u);
    char in[8];
    EXPECT_EQ(port.read(in, sizeof in), 0);

    // Later bytes arrive as usual after a purge.
    sendFromMaster("6");
    EXPECT_EQ(waitForBytes(port, 1), 1u);
}

TEST_F(PortTest, WriteTimeOutBoundsAStalledWrite) {
    serial::Port port;
    openRaw(port, 0, 100);
    // Nobody reads the master, so the terminal's buffers fill up.
    std::vector<char> block(4 << 20, 'x');
    long written = port.write(block.data(), block.size());
    EXPECT_GT(written, 0);
    EXPECT_LT(written, static_cast<long>(block.size()));
}

TEST_F(PortTest, HangUpEndsAReadInsteadOfWaitingOut) {
    serial::Port port;
    openRaw(port, 60000);
    ::close(master_);
    master_ = -1;
    char in[4];
    EXPECT_EQ(port.read(in, sizeof in), -EIO);
}

} // namespace
