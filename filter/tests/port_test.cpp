// The port layer against the simulated controller: port 99 through the
// USB device socket (waits, terminators, flushes, the driver's failures
// through the fault seam, the popups and their silence), and a serial port
// through the pseudo-terminal with the same calls.
#include "filter_fixture.h"

#include "testing/panel/test_driver.h"
#include "usb/device.h"
#include "usb/faults.h"

#include <cerrno>

namespace {

// Runs the Qiv port calls on QIV_USB_PORT through the simulated USB device and on serial port 1
// through the pseudo-terminal, checking their return codes and the popups they raise. Every
// expected popup needs an answer queued in script before the call, and the boxes are compared as
// one list in the order raised. Driver failures are injected with failControl within the fixture's
// FaultScope, and QivComSetVerbose(0) keeps the same codes while silencing the popups. IDENTIFY is
// the four-byte frame whose reply the read tests take apart.
const char IDENTIFY[] = {WHEEL, 'i', 6, ':'};

class PortTest : public FilterSimTest {
protected:
    // Records the caption and text of each popup and hands it the next queued answer.
    panel::test::Script script;
    usb::test::FaultScope faults;

    // Flattened to pairs so a whole sequence compares in one expectation.
    std::vector<std::pair<std::string, std::string>> boxes() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto &b : script.boxes())
            out.emplace_back(b.caption, b.text);
        return out;
    }
};

// Without serveUsb there is no device: -100 with one popup, then quietly the same code and no new
// popup.
TEST_F(PortTest, UsbOpenWithoutADeviceSaysSoUnlessQuiet) {
    script.answerBox(ui::IDOK);
    EXPECT_EQ(QivOpenCom(QIV_USB_PORT, ""), -100);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              std::make_pair(std::string("QIV USB ERROR"), std::string("QIV USB device NOT found!")));
    QivComSetVerbose(0);
    EXPECT_EQ(QivOpenComConfig(QIV_USB_PORT, "", 9600, 0, 8, 2, 512, 512), -100);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(QivCloseCom(QIV_USB_PORT), 0);
}

TEST_F(PortTest, UsbReadsWaitForTheirBytesAndTerminators) {
    serveUsb();
    char path[QIV_USB_PATH_LEN];
    // The scan finds one device, under the test folder's usb directory.
    ASSERT_EQ(UsbScan(path), 1);
    EXPECT_EQ(std::string(path), dir + "/usb/qiv0");
    ASSERT_EQ(QivOpenComConfig(QIV_USB_PORT, "", 9600, 0, 8, 2, 512, 512), 0);
    EXPECT_EQ(QivSetComTime(QIV_USB_PORT, 2.7), 0);
    for (int (*call)(int, int) : {QivSetCTSMode, QivSetXMode})
        EXPECT_EQ(call(QIV_USB_PORT, 1), 0);
    EXPECT_EQ(QivFlushOutQ(QIV_USB_PORT), 0);

    // Six bytes come whole; a terminator's read takes up to it, the rest waits.
    ASSERT_EQ(QivComWrt(QIV_USB_PORT, IDENTIFY, 4), 4);
    char reply[8] = {};
    ASSERT_EQ(QivComRd(QIV_USB_PORT, reply, 6), 6);
    EXPECT_EQ(std::string(reply, 6), std::string("GORPA\0", 6));
    for (char b : IDENTIFY)
        ASSERT_EQ(QivComWrtByte(QIV_USB_PORT, b), 1);
    // The terminated read returns 5 bytes, the terminator included; one byte of the reply stays
    // queued until the flush drops it.
    ASSERT_EQ(QivComRdTerm(QIV_USB_PORT, reply, 8, 30), 5); // the version byte 30 ends the read
    EXPECT_EQ(reply[4], 30);
    EXPECT_EQ(QivGetInQLen(QIV_USB_PORT), 1);
    EXPECT_EQ(QivFlushInQ(QIV_USB_PORT), 0);
    EXPECT_EQ(QivGetInQLen(QIV_USB_PORT), 0);

    // A byte of 0xFF reads as 255.
    wheel([](sim::Module &m) { m.wheelErrors = 0xFF000000; });
    // The reply's fourth byte is 0xFF; QivComRdByte returns it as 255, apart from its negative
    // error codes.
    const char errors[] = {WHEEL, char(160), 4, ':'};
    ASSERT_EQ(QivComWrt(QIV_USB_PORT, errors, 4), 4);
    ASSERT_EQ(QivComRd(QIV_USB_PORT, reply, 3), 3);
    EXPECT_EQ(QivComRdByte(QIV_USB_PORT), 255);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(QivCloseCom(QIV_USB_PORT), 1);
}

TEST_F(PortTest, UsbTimeOutsAndDriverFailuresShowTheirPopups) {
    serveUsb();
    ASSERT_EQ(QivOpenCom(QIV_USB_PORT, ""), 0);
    // Half a second is no whole second: only bytes already there are read.
    ASSERT_EQ(QivSetComTime(QIV_USB_PORT, 0.5), 0);
    script.answerBox(ui::IDOK);
    EXPECT_EQ(QivComRdByte(QIV_USB_PORT), -99);
    // A timed-out terminated read raises two popups, so two answers are queued.
    script.answerBox(ui::IDOK);
    script.answerBox(ui::IDOK);
    char buffer[8];
    EXPECT_EQ(QivComRdTerm(QIV_USB_PORT, buffer, 8, ':'), -99);

    // The failing receive-status control also makes the QivGetInQLen call below fail, each showing
    // "DeviceIoControl call failed!".
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO);
    for (int i = 0; i < 2; ++i)
        script.answerBox(ui::IDOK);
    EXPECT_EQ(QivComRdByte(QIV_USB_PORT), -99);
    script.answerBox(ui::IDOK);
    EXPECT_EQ(QivGetInQLen(QIV_USB_PORT), -1);
    usb::test::failControl(usb::IOCTL_USB_FLUSH_RX, EIO);
    script.answerBox(ui::IDOK);
    EXPECT_EQ(QivFlushInQ(QIV_USB_PORT), -1);
    usb::test::failControl(usb::IOCTL_USB_SET_TIMEOUT, EIO);
    script.answerBox(ui::IDOK);
    EXPECT_EQ(QivSetComTime(QIV_USB_PORT, 2.0), -1);

    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(boxes(), (std::vector<Box>{
                           {"QivRdUSB Get Rx Length Error", "Wanted 1 bytes, Got -1 bytes."},
                           {"QivGetRxLen Error", "Timeout error!"},
                           {"QivRdUSBTerm TimeOut", "USB TimeOut"},
                           {"QivGetRxLen Error", "DeviceIoControl call failed!"},
                           {"QivRdUSB Get Rx Length Error", "Wanted 1 bytes, Got -1 bytes."},
                           {"QivGetRxLen Error", "DeviceIoControl call failed!"},
                           {"QivUsbFlushQ", "Error flushing Rx Buffer."},
                           {"QivUsbTimeOut", "Error setting driver time out value."},
                       }));

    // Quiet, the same codes come without a popup.
    QivComSetVerbose(0);
    EXPECT_EQ(QivComRdByte(QIV_USB_PORT), -99);
    EXPECT_EQ(QivFlushInQ(QIV_USB_PORT), -1);
    // No answers were queued here; the count staying at eight shows the quiet calls raised none.
    EXPECT_EQ(boxes().size(), 8u); // none more
}

TEST_F(PortTest, SerialPortsTakeTheSameCalls) {
    // Port 2 does not open (-2); port 1 does.
    EXPECT_EQ(QivOpenComConfig(2, "", 9600, 0, 8, 2, 512, 512), -2);
    ASSERT_EQ(QivOpenComConfig(1, "", 9600, 0, 8, 2, 512, 512), 0);
    EXPECT_EQ(QivSetComTime(1, 2.0), 0);
    EXPECT_EQ(QivSetCTSMode(1, 0), 0);
    EXPECT_EQ(QivSetXMode(1, 0), 0);
    EXPECT_EQ(QivFlushOutQ(1), 0);
    ASSERT_EQ(QivComWrt(1, IDENTIFY, 4), 4);
    char reply[8] = {};
    ASSERT_EQ(QivComRd(1, reply, 6), 6);
    EXPECT_EQ(std::string(reply, 5), "GORPA");
    for (char b : IDENTIFY)
        ASSERT_EQ(QivComWrtByte(1, b), 1);
    // The RS-232 read stops at the terminator and does not keep it.
    ASSERT_EQ(QivComRdTerm(1, reply, 8, 30), 4);
    EXPECT_EQ(QivComRdByte(1), 0);
    EXPECT_EQ(QivGetInQLen(1), 0);
    EXPECT_EQ(QivFlushInQ(1), 0);
    EXPECT_EQ(QivSetComTime(1, 0.2), 0);
    EXPECT_EQ(QivComRdByte(1), -99);
    EXPECT_EQ(QivCloseCom(1), 0);
    // Once closed, a read returns -3.
    EXPECT_EQ(QivComRdByte(1), -3);
}

} // namespace
