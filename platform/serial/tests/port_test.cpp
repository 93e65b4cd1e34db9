/*
 * Tests serial::Port against a pseudo-terminal whose slave is mapped to the name COM3. The test
 * reads and writes the master side, and reads the slave's attributes back through its own
 * descriptor. Most tests open and configure the port, exchange bytes through the fixture's
 * helpers, and check counts, time-outs and attributes. Others call applySettings, settingsOf,
 * devicePath and lineErrorsBetween directly on plain values. QIV_COMn environment variables map
 * port names to devices, and the tests that set one themselves unset it before they return.
 */
#include "pseudo_terminal.h"
#include "serial/port.h"
#include "serial/terminal_settings.h"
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

// A pseudo-terminal whose slave is "COM3".
class PortTest : public ::testing::Test {
protected:
    // Opens COM3 in raw mode at 9600 baud with the given time-outs.
    void openRaw(serial::Port &port, uint32_t readMs = 0, uint32_t writeMs = 0) {
        // An ASSERT in a void helper returns only from the helper; configure({}) applies the
        // Settings defaults, which later checks show to be 9600 baud.
        ASSERT_EQ(port.open("COM3"), 0);
        ASSERT_EQ(port.configure({}), 0);
        port.setTimeouts(readMs, writeMs);
    }

    void sendFromMaster(const std::string &text) { pty_.send(text); }

    // Waits until the port holds `count` received bytes, or two seconds pass.
    uint32_t waitForBytes(serial::Port &port, uint32_t count) {
        // waitForBytes fills `waiting` even when it times out, so callers compare the count that
        // arrived with the count they expect.
        uint32_t waiting = 0;
        port.waitForBytes(count, 2000, waiting);
        return waiting;
    }

    termios slaveTermios() { return pty_.slaveTermios(); }

    // Declared before master_ because members are initialised in declaration order, and master_
    // reads pty_.master().
    PseudoTerminal pty_{3};
    const int master_ = pty_.master();
};

TEST(DevicePath, MapsWindowsNamesToDevices) {
    setenv("QIV_COM5", "/tmp/mapped-port", 1);
    unsetenv("QIV_COM1");
    unsetenv("QIV_COM10");
    // QIV_COM5 maps COM5, in either case, to its path. With no variable set, COMn maps to
    // /dev/ttyS numbered one lower (COM1 gives ttyS0, COM10 gives ttyS9). COM0, COM1x and real
    // paths pass through unchanged.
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
    // Every case reconfigures the same open port, so the checks also show that a later configure
    // replaces the flags of an earlier one, such as Odd and Two giving way to Even and One.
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
        // CS8 is expected in every case, both from the defaults and because the pseudo-terminal
        // forces it.
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
        // Raw mode: no canonical input, no echo, no signal characters, and no output
        // post-processing.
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
    // The first configure sets odd parity and two stop bits; the second changes only the rate, and
    // PARODD and CSTOPB must still be set.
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
    // 12345 is not in the rate table, so configure returns EINVAL and the speed stays at the B4800
    // set just before.
    EXPECT_EQ(port.configure({12345}), EINVAL);
    termios t = slaveTermios();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
}

TEST_F(PortTest, SecondOpenIsRefusedUntilTheFirstCloses) {
    serial::Port first, second;
    ASSERT_EQ(first.open("COM3"), 0);
    // While the first port holds the device, a second open gets EBUSY and stays closed; once the
    // first port closes, the same open succeeds.
    EXPECT_EQ(second.open("COM3"), EBUSY);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(sys::errorText(EBUSY), "Device or resource busy\r\n");
    first.close();
    EXPECT_EQ(second.open("COM3"), 0);
}

TEST_F(PortTest, MissingDeviceFailsToOpen) {
    // Maps COM7 to a path that does not exist, so open reports ENOENT.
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
    // The master is non-blocking, so the test waits for it to become readable before reading.
    ASSERT_TRUE(sys::waitReadable(master_, 2000));
    EXPECT_EQ(::read(master_, got, sizeof got), 6);
    EXPECT_STREQ(got, "hello\r");

    // Raw mode passes CR, LF and 0xFF through untouched.
    sendFromMaster(std::string("a\r\n\xff", 4));
    char in[4] = {};
    // With a 2000 ms read time-out, read returns as soon as all 4 requested bytes have come.
    ASSERT_EQ(port.read(in, 4), 4);
    EXPECT_EQ(std::string(in, 4), std::string("a\r\n\xff", 4));
}

TEST_F(PortTest, ReadTimeOutReturnsTheShortCount) {
    serial::Port port;
    // With a 100 ms read time-out, only 2 of the 8 requested bytes arrive, so read waits out the
    // time-out and returns 2; with time-outs of 0 and nothing queued, it returns 0 at once.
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
    // bytesWaiting returns 0 on success and only counts the queued bytes; it takes none.
    ASSERT_EQ(port.bytesWaiting(waiting), 0);
    EXPECT_EQ(waiting, 0u);
    sendFromMaster("12345");
    EXPECT_EQ(waitForBytes(port, 5), 5u);

    // purge(true, true) drops the queued input, so afterwards nothing is waiting and a read gets
    // 0.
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

// The ring pull's read: one read of what is there, whatever the read
// time-out (a read that waited it out would hold this test for a minute).
TEST_F(PortTest, ReadNowTakesWhatHasArrivedWithoutWaiting) {
    serial::Port port;
    // The 60000 ms read time-out is set to show that readNow ignores it.
    openRaw(port, 60000);
    char in[8] = {};
    EXPECT_EQ(port.readNow(in, sizeof in), 0);
    sendFromMaster("abc");
    EXPECT_EQ(waitForBytes(port, 3), 3u);
    // Reading 2 and then the rest shows that readNow takes at most the size asked for and leaves
    // the remainder queued.
    EXPECT_EQ(port.readNow(in, 2), 2);
    EXPECT_EQ(port.readNow(in + 2, sizeof in - 2), 1);
    EXPECT_EQ(std::string(in, 3), "abc");
    EXPECT_EQ(port.readNow(in, sizeof in), 0);
    // A line that hung up reads as empty, as the pull expects.
    pty_.closeMaster();
    EXPECT_EQ(port.readNow(in, sizeof in), 0);
}

TEST_F(PortTest, HangUpEndsAReadInsteadOfWaitingOut) {
    serial::Port port;
    openRaw(port, 60000);
    pty_.closeMaster();
    char in[4];
    // After the master closes, read returns -EIO at once rather than waiting out its 60 s
    // time-out.
    EXPECT_EQ(port.read(in, sizeof in), -EIO);
}

// A pseudo-terminal forces 8 data bits and no parity whatever it is given,
// so these are checked on the attributes themselves.
TEST(TerminalSettings, DataBitsParityAndHandshakesRoundTrip) {
    using serial::Parity;
    // The cases cover each data size and parity mode, with the two handshakes in different
    // combinations. For dataBits 6, applySettings picks sizes[1] = CS6, and settingsOf finds CS6
    // at index 1, giving 5 + 1 = 6.
    struct Case {
        uint8_t dataBits;
        Parity parity;
        bool hardware;
        bool software;
        tcflag_t size;
        tcflag_t parityFlags;
    } cases[] = {
        {5, Parity::None, false, false, CS5, 0},
        {6, Parity::Odd, true, false, CS6, PARENB | PARODD},
        {7, Parity::Even, false, true, CS7, PARENB},
        {8, Parity::Mark, true, true, CS8, PARENB | PARODD | CMSPAR},
        {8, Parity::Space, false, false, CS8, PARENB | CMSPAR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.dataBits));
        serial::Settings settings;
        settings.baud = 19200;
        settings.dataBits = c.dataBits;
        settings.parity = c.parity;
        settings.stopBits = serial::StopBits::Two;
        settings.hardwareHandshake = c.hardware;
        settings.softwareHandshake = c.software;
        termios t{};
        // Every flag that applySettings clears starts out set, so the expected values prove the
        // clearing; ICRNL goes through raw mode.
        t.c_cflag = CSIZE | PARENB | PARODD | CMSPAR | CRTSCTS;
        t.c_iflag = IXON | IXOFF | IXANY | ICRNL;
        ASSERT_EQ(serial::applySettings(t, settings), 0);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.hardware);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL), c.software ? tcflag_t(IXON | IXOFF) : 0u);
        serial::Settings back = serial::settingsOf(t);
        EXPECT_EQ(back.baud, 19200u);
        EXPECT_EQ(back.dataBits, c.dataBits);
        EXPECT_EQ(back.parity, c.parity);
        EXPECT_EQ(back.stopBits, serial::StopBits::Two);
        EXPECT_EQ(back.hardwareHandshake, c.hardware);
        EXPECT_EQ(back.softwareHandshake, c.software);
    }
    // Data bits 4 and 9 are outside 5..8, so the result is EINVAL and c_cflag stays CS7, because
    // the check runs before anything is changed.
    for (uint8_t bad : {4, 9}) {
        serial::Settings settings;
        settings.dataBits = bad;
        termios t{};
        t.c_cflag = CS7;
        EXPECT_EQ(serial::applySettings(t, settings), EINVAL);
        EXPECT_EQ(t.c_cflag, static_cast<tcflag_t>(CS7));
    }
}

TEST_F(PortTest, HandshakesAreSwitchedAloneAndReadBack) {
    serial::Port port;
    ASSERT_EQ(port.open("COM3"), 0);
    serial::Settings settings;
    settings.hardwareHandshake = true;
    settings.softwareHandshake = true;
    ASSERT_EQ(port.configure(settings), 0);
    termios t = slaveTermios();
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));

    // Each handshake setter changes only its own flag: software stays on here, and the rate stays
    // at the default 9600.
    ASSERT_EQ(port.setHardwareHandshake(false), 0);
    EXPECT_FALSE(port.current().hardwareHandshake);
    EXPECT_TRUE(port.current().softwareHandshake);
    ASSERT_EQ(port.setSoftwareHandshake(false), 0);
    ASSERT_EQ(port.setHardwareHandshake(true), 0);
    serial::Settings now = port.current();
    EXPECT_TRUE(now.hardwareHandshake);
    EXPECT_FALSE(now.softwareHandshake);
    EXPECT_EQ(now.baud, 9600u);
}

TEST_F(PortTest, SoftwareHandshakeHoldsOutputWhileThePeerSaysXoff) {
    serial::Port port;
    openRaw(port, 0, 100);
    ASSERT_EQ(port.setSoftwareHandshake(true), 0);
    // The XOFF never reaches a read; once the byte after it is queued, the
    // terminal has taken it and output stops.
    sendFromMaster("\x13m");
    ASSERT_EQ(waitForBytes(port, 1), 1u);
    char in[4];
    EXPECT_EQ(port.read(in, sizeof in), 1);
    EXPECT_EQ(in[0], 'm');
    EXPECT_EQ(port.write("held", 4), 0);
    sendFromMaster("\x11");
    port.setTimeouts(0, 2000);
    EXPECT_EQ(port.write("sent", 4), 4);
    EXPECT_EQ(pty_.receive(4), "sent");
}

TEST_F(PortTest, WaitForBytesSleepsUntilAllAreQueuedAndTakesNone) {
    serial::Port port;
    openRaw(port);
    uint32_t count = 99;
    // On time-out, waitForBytes returns ETIMEDOUT and still reports what is queued: 0, then 2;
    // once 4 bytes are queued and 3 are wanted, it returns 0 with count 4.
    EXPECT_EQ(port.waitForBytes(3, 50, count), ETIMEDOUT);
    EXPECT_EQ(count, 0u);
    sendFromMaster("ab");
    EXPECT_EQ(port.waitForBytes(3, 50, count), ETIMEDOUT);
    EXPECT_EQ(count, 2u);
    sendFromMaster("cd");
    EXPECT_EQ(port.waitForBytes(3, 2000, count), 0);
    EXPECT_EQ(count, 4u);
    // Counts of 0 and 256 are refused with EINVAL.
    EXPECT_EQ(port.waitForBytes(0, 0, count), EINVAL);
    EXPECT_EQ(port.waitForBytes(256, 0, count), EINVAL);

    // Nothing was taken, and the terminal is back to waking on any byte.
    char in[8];
    EXPECT_EQ(port.read(in, sizeof in), 4);
    EXPECT_EQ(std::string(in, 4), "abcd");
    sendFromMaster("e");
    // After the waits the port still wakes on a single byte, and VMIN is back to 0.
    EXPECT_EQ(sys::waitReadable(port.fd(), 2000), 1);
    EXPECT_EQ(slaveTermios().c_cc[VMIN], 0);

    pty_.closeMaster();
    // A hang-up makes the wait fail with EIO instead of waiting out 60 s.
    EXPECT_EQ(port.waitForBytes(5, 60000, count), EIO);
}

TEST_F(PortTest, ReadUntilTakesTheTerminatorAndNothingAfterIt) {
    serial::Port port;
    openRaw(port, 100);
    struct Case {
        std::string sent;
        size_t max;
        std::string stored;
        bool terminated;
        std::string left;
    } cases[] = {
        {"OK\nmore", 16, "OK", true, "more"},
        {"\nx", 16, "", true, "x"},
        {"abcdef\n", 4, "abcd", false, "ef\n"},
        {"no end", 16, "no end", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        // Input is purged before each case so that bytes left from the previous case cannot mix
        // in.
        port.purge(true, false);
        sendFromMaster(c.sent);
        ASSERT_EQ(waitForBytes(port, static_cast<uint32_t>(c.sent.size())), c.sent.size());
        char in[16] = {};
        // Starts as the opposite of the expected value, so the check proves that readUntil set it.
        bool terminated = !c.terminated;
        // The terminator is taken and not stored; with no terminator in the first `max` bytes, the
        // read stops at `max` (abcd), and with none at all it returns what came after the 100 ms
        // time-out.
        EXPECT_EQ(port.readUntil(in, c.max, '\n', terminated), static_cast<long>(c.stored.size()));
        EXPECT_EQ(std::string(in, c.stored.size()), c.stored);
        EXPECT_EQ(terminated, c.terminated);
        char rest[16] = {};
        // A read time-out of 0 drains what is left without waiting; the 100 ms time-out is then
        // restored for the next case.
        port.setTimeouts(0, 0);
        EXPECT_EQ(std::string(rest, static_cast<size_t>(port.read(rest, sizeof rest))), c.left);
        port.setTimeouts(100, 0);
    }
}

TEST_F(PortTest, OutputQueueOfAPseudoTerminalIsAlwaysEmpty) {
    serial::Port port;
    openRaw(port, 0, 1000);
    ASSERT_EQ(port.write("12345", 5), 5);
    uint32_t count = 99;
    // Even right after 5 bytes are written, the pseudo-terminal reports an empty output queue and
    // no line errors.
    EXPECT_EQ(port.bytesToSend(count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.takeLineErrors(), serial::LineErrors{});
}

TEST(LineErrors, EachCounterThatMovedReportsItsError) {
    // The five counts map in order to framing, overrun, parity, breakSeen and inputLost: going
    // from 1 to 2 in the first count reports framing alone.
    serial::LineCounts before{1, 2, 3, 4, 5};
    struct Case {
        serial::LineCounts after;
        serial::LineErrors errors;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {}},
        {{2, 2, 3, 4, 5}, {.framing = true}},
        {{1, 3, 3, 4, 5}, {.overrun = true}},
        {{1, 2, 4, 4, 5}, {.parity = true}},
        {{1, 2, 3, 5, 5}, {.breakSeen = true}},
        {{1, 2, 3, 4, 6}, {.inputLost = true}},
        {{9, 9, 9, 9, 9}, {true, true, true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(serial::lineErrorsBetween(before, c.after), c.errors);
    // A counter that wrapped moved too.
    serial::LineCounts high{0xFFFFFFFF, 2, 3, 4, 5};
    // The framing count going from 0xFFFFFFFF to 1 wrapped around, and it still reports framing.
    EXPECT_TRUE(serial::lineErrorsBetween(high, before).framing);
}

} // namespace
