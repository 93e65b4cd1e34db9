/*
 * Tests the panel library's RS-232 calls against a pseudo-terminal. The fixture's PseudoTerminal
 * serves as COM4, and the test drives its master as the device at the far end of the line. Tests
 * open the port through open() or OpenComConfig, and TearDown closes ports 4, 5 and 6 so that no
 * port stays open into the next test. Calls return an error code and also record it for
 * ReturnRS232Err, and several tests check that the two agree. Waits for data go through WaitInQLen
 * with a deadline.
 */
#include "panel/rs232.h"

#include "../../serial/tests/pseudo_terminal.h"
#include "serial/port.h"
#include "testing/temp_folder.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

constexpr int Port = 4;

// COM4 is a pseudo-terminal whose master the test drives as the peer.
class RS232 : public ::testing::Test {
protected:
    void TearDown() override {
        // CloseCom on a port that is not open returns RS232_ERR_NOT_OPEN, which is ignored here.
        for (int port : {Port, 5, 6})
            CloseCom(port);
    }
    void open(int dataBits = 8) {
        // 9600 baud, no parity, 1 stop bit, 512-byte queues. The empty device name makes the
        // device come from the port number, as the QIV_COM cases in OpenFailuresHaveTheirCodes
        // show.
        ASSERT_EQ(OpenComConfig(Port, "", 9600, RS232_PARITY_NONE, dataBits, 1, 512, 512), 0);
        ASSERT_EQ(ReturnRS232Err(), 0);
    }
    // Waits (with a deadline) until the port has queued `n` bytes from the peer.
    void awaitQueued(int n) { ASSERT_EQ(WaitInQLen(Port, n, 2.0), n); }

    PseudoTerminal pty_{Port};
};

TEST_F(RS232, OpenFailuresHaveTheirCodes) {
    TempFolder folder("rs232");
    // QIV_COMn names the device for port n: port 7 points to a path that does not exist and port 8
    // to an ordinary file.
    setenv("QIV_COM7", "/nonexistent/tty", 1);
    setenv("QIV_COM8", folder.write("not-a-port", "").c_str(), 1);
    struct Case {
        const char *what;
        int port;
        const char *device;
        long baud;
        int parity, dataBits, stopBits;
        int code;
    } cases[] = {
        {"port 0", 0, "", 9600, 0, 8, 1, RS232_ERR_INVALID_PORT},
        {"port 1000", 1000, "", 9600, 0, 8, 1, RS232_ERR_INVALID_PORT},
        {"missing device", 7, nullptr, 9600, 0, 8, 1, RS232_ERR_INVALID_PORT},
        {"missing named device", 5, "/nonexistent/tty", 9600, 0, 8, 1, RS232_ERR_INVALID_PORT},
        {"a plain file", 8, "", 9600, 0, 8, 1, RS232_ERR_NOT_A_PORT},
        {"rate", 5, pty_.slavePath().c_str(), 12345, 0, 8, 1, RS232_ERR_BAUD},
        {"parity", 5, pty_.slavePath().c_str(), 9600, 5, 8, 1, RS232_ERR_PARITY},
        {"data bits", 5, pty_.slavePath().c_str(), 9600, 0, 4, 1, RS232_ERR_DATA_BITS},
        {"stop bits", 5, pty_.slavePath().c_str(), 9600, 0, 8, 3, RS232_ERR_STOP_BITS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpenComConfig(c.port, c.device, c.baud, c.parity, c.dataBits, c.stopBits, 512, 512),
                  c.code);
        EXPECT_EQ(ReturnRS232Err(), c.code);
        // After each failed open the port is left closed: ports 0 and 1000 are out of range and
        // report RS232_ERR_INVALID_PORT, and the others report RS232_ERR_NOT_OPEN.
        EXPECT_EQ(GetInQLen(c.port),
                  c.port == 0 || c.port == 1000 ? RS232_ERR_INVALID_PORT : RS232_ERR_NOT_OPEN);
    }
    // The variables are removed so later tests do not see them.
    unsetenv("QIV_COM7");
    unsetenv("QIV_COM8");
}

TEST_F(RS232, BusyPortIsRefusedWhoeverHoldsIt) {
    open();
    // The same device under another number, then held by another user.
    EXPECT_EQ(OpenComConfig(5, pty_.slavePath().c_str(), 9600, 0, 8, 1, 512, 512), RS232_ERR_CANNOT_OPEN);
    CloseCom(Port);
    serial::Port other;
    ASSERT_EQ(other.open(pty_.slavePath()), 0);
    EXPECT_EQ(OpenCom(Port, ""), RS232_ERR_CANNOT_OPEN);
    EXPECT_EQ(ReturnRS232Err(), RS232_ERR_CANNOT_OPEN);
    other.close();
    EXPECT_EQ(OpenCom(Port, nullptr), 0);
}

TEST_F(RS232, ReopenAppliesTheNewSettingsAndABadOneKeepsThePort) {
    open(8);
    // Reopening a port that is already open applies the new rate, parity and stop bits without a
    // CloseCom first.
    ASSERT_EQ(OpenComConfig(Port, "", 19200, RS232_PARITY_ODD, 7, 2, 512, 512), 0);
    // (A pseudo-terminal keeps 8 data bits and no parity whatever it is given.)
    termios t = pty_.slaveTermios();
    EXPECT_NE(t.c_cflag & PARODD, 0u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));

    // A reopen with a bad setting fails but keeps the port open with its earlier settings, which
    // the byte read afterwards shows.
    EXPECT_EQ(OpenComConfig(Port, "", 9600, 0, 9, 1, 512, 512), RS232_ERR_DATA_BITS);
    EXPECT_EQ(OpenComConfig(Port, "", 12345, 0, 8, 1, 512, 512), RS232_ERR_BAUD);
    pty_.send("x");
    awaitQueued(1);
    EXPECT_EQ(ComRdByte(Port), 'x');
}

TEST_F(RS232, EveryCallOnAClosedPortSaysSo) {
    char buffer[4];
    const std::function<int(int)> calls[] = {
        [](int p) { return CloseCom(p); },
        [](int p) { return SetComTime(p, 1.0); },
        [&](int p) { return ComRd(p, buffer, 1); },
        [](int p) { return ComRdByte(p); },
        [&](int p) { return ComRdTerm(p, buffer, 4, '\n'); },
        [](int p) { return WaitInQLen(p, 1, 0); },
        [](int p) { return ComWrt(p, "a", 1); },
        [](int p) { return ComWrtByte(p, 'a'); },
        [](int p) { return FlushInQ(p); },
        [](int p) { return FlushOutQ(p); },
        [](int p) { return GetInQLen(p); },
        [](int p) { return GetOutQLen(p); },
        [](int p) { return GetComStat(p); },
        [](int p) { return SetCTSMode(p, 0); },
        [](int p) { return SetXMode(p, 0); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        // Port 4 is closed and gives RS232_ERR_NOT_OPEN. Port -1 gives RS232_ERR_INVALID_PORT,
        // because the range check comes before the open check.
        EXPECT_EQ(calls[i](Port), RS232_ERR_NOT_OPEN);
        EXPECT_EQ(ReturnRS232Err(), RS232_ERR_NOT_OPEN);
        EXPECT_EQ(calls[i](-1), RS232_ERR_INVALID_PORT);
        EXPECT_EQ(ReturnRS232Err(), RS232_ERR_INVALID_PORT);
    }
}

TEST_F(RS232, BytesFlowBothWays) {
    open();
    EXPECT_EQ(ComWrt(Port, "VER\r", 4), 4);
    // Only the low 8 bits of 0x1FF go out, so the peer receives 0xFF.
    EXPECT_EQ(ComWrtByte(Port, 0x1FF), 1);
    EXPECT_EQ(pty_.receive(5), "VER\r\xff");

    // The length 5 keeps the NUL byte, which a plain C string would end at.
    pty_.send(std::string("\xff\0abc", 5));
    awaitQueued(5);
    // ComRdByte returns bytes as unsigned, 255 and 0, so they cannot be mistaken for the negative
    // error codes.
    EXPECT_EQ(ComRdByte(Port), 255);
    EXPECT_EQ(ComRdByte(Port), 0);
    char in[3];
    EXPECT_EQ(ComRd(Port, in, 3), 3);
    EXPECT_EQ(std::string(in, 3), "abc");
    EXPECT_EQ(ReturnRS232Err(), 0);
}

TEST_F(RS232, ShortReadKeepsWhatCameAndReportsTheTimeOut) {
    open();
    ASSERT_EQ(SetComTime(Port, 0.05), 0);
    pty_.send("ab");
    awaitQueued(2);
    char in[5] = {};
    // Five bytes are asked for but two come within 0.05 s: the call returns RS232_ERR_TIMEOUT,
    // keeps "ab" in `in` and empties the queue. The next successful call resets ReturnRS232Err to
    // 0.
    EXPECT_EQ(ComRd(Port, in, 5), RS232_ERR_TIMEOUT);
    EXPECT_EQ(ReturnRS232Err(), RS232_ERR_TIMEOUT);
    EXPECT_STREQ(in, "ab");
    EXPECT_EQ(GetInQLen(Port), 0);
    EXPECT_EQ(ReturnRS232Err(), 0);

    // With the queue empty the read times out, and it still times out with a time limit of 0. A
    // negative time or a negative count is a parameter error.
    EXPECT_EQ(ComRdByte(Port), RS232_ERR_TIMEOUT);
    ASSERT_EQ(SetComTime(Port, 0), 0);
    EXPECT_EQ(ComRdByte(Port), RS232_ERR_TIMEOUT);
    EXPECT_EQ(SetComTime(Port, -1), RS232_ERR_PARAMETER);
    EXPECT_EQ(ComRd(Port, in, -1), RS232_ERR_PARAMETER);
}

TEST_F(RS232, ReadToTerminator) {
    open();
    ASSERT_EQ(SetComTime(Port, 0.05), 0);
    pty_.send(":A 12\r\n:N -3\r\nrest");
    // 18 bytes: ":A 12\r\n" has 7, ":N -3\r\n" has 7 and "rest" has 4. The terminator is taken
    // from the queue but not stored, so 6 bytes are returned.
    awaitQueued(18);
    char in[16] = {};
    EXPECT_EQ(ComRdTerm(Port, in, sizeof in, '\n'), 6);
    EXPECT_EQ(std::string(in, 6), ":A 12\r");
    EXPECT_EQ(ReturnRS232Err(), 0);
    // A full buffer ends the read without an error; the rest stays queued.
    EXPECT_EQ(ComRdTerm(Port, in, 3, '\n'), 3);
    EXPECT_EQ(ReturnRS232Err(), 0);
    EXPECT_EQ(ComRdTerm(Port, in, sizeof in, '\n'), 3);
    EXPECT_EQ(std::string(in, 3), "-3\r");
    // No terminator in time: what came is stored and the time-out recorded.
    EXPECT_EQ(ComRdTerm(Port, in, sizeof in, '\n'), 4);
    EXPECT_EQ(std::string(in, 4), "rest");
    EXPECT_EQ(ReturnRS232Err(), RS232_ERR_TIMEOUT);
}

TEST_F(RS232, QueueLengthsAndFlushes) {
    open();
    EXPECT_EQ(GetInQLen(Port), 0);
    // With fewer than 3 bytes queued the wait times out. The two bytes that did come stay queued,
    // and a count of 0 is a parameter error.
    EXPECT_EQ(WaitInQLen(Port, 3, 0.02), RS232_ERR_TIMEOUT);
    pty_.send("12");
    EXPECT_EQ(WaitInQLen(Port, 3, 0.02), RS232_ERR_TIMEOUT);
    EXPECT_EQ(GetInQLen(Port), 2);
    pty_.send("345");
    awaitQueued(5);
    EXPECT_EQ(GetInQLen(Port), 5);
    EXPECT_EQ(WaitInQLen(Port, 0, 1), RS232_ERR_PARAMETER);
    EXPECT_EQ(FlushInQ(Port), 0);
    EXPECT_EQ(GetInQLen(Port), 0);
    EXPECT_EQ(ComWrt(Port, "abc", 3), 3);
    // By the time ComWrt returns, the written bytes have left the out queue.
    EXPECT_EQ(GetOutQLen(Port), 0);
    EXPECT_EQ(FlushOutQ(Port), 0);
    EXPECT_EQ(GetComStat(Port), 0);
}

TEST_F(RS232, HandshakeSettingsReadBack) {
    open();
    // CTS mode sets CRTSCTS, and X mode sets both IXON and IXOFF. Setting 0 clears them, and only
    // 0 and 1 are accepted.
    ASSERT_EQ(SetCTSMode(Port, 1), 0);
    ASSERT_EQ(SetXMode(Port, 1), 0);
    termios t = pty_.slaveTermios();
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    ASSERT_EQ(SetCTSMode(Port, 0), 0);
    ASSERT_EQ(SetXMode(Port, 0), 0);
    t = pty_.slaveTermios();
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(SetCTSMode(Port, 2), RS232_ERR_PARAMETER);
    EXPECT_EQ(SetXMode(Port, -1), RS232_ERR_PARAMETER);
}

TEST_F(RS232, HungUpLineIsAnIOError) {
    open();
    // Closing the master hangs up the line, so a read or a wait then returns RS232_ERR_IO rather
    // than a time-out.
    pty_.closeMaster();
    char in[2];
    EXPECT_EQ(ComRd(Port, in, 2), RS232_ERR_IO);
    EXPECT_EQ(WaitInQLen(Port, 2, 10), RS232_ERR_IO);
}

TEST(RS232Errors, EveryCodeHasItsOwnText) {
    // Each listed code must give a different text. -5 is not among them and gets the text for an
    // unknown error, while -99 gives the time-out text.
    const int codes[] = {0, -1, -2, -3, -4, -6, -7, -13, -14, -24, -25, -26, -99};
    std::set<std::string> texts;
    for (int code : codes)
        EXPECT_TRUE(texts.insert(GetRS232ErrorString(code)).second) << code;
    EXPECT_STREQ(GetRS232ErrorString(-5), "Unknown RS-232 error.");
    EXPECT_STREQ(GetRS232ErrorString(-99), "Timeout error.");
}

} // namespace
