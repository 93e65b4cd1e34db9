// The panel's port against the simulated controller over its USB socket.
#include "fixture.h"

#include "UsbPort.h"

#include "sim/faults.h"
#include "sys/sys.h"
#include "usb/device.h"

#include <cerrno>
#include <climits>

namespace {

// Each test gets a port opened on the simulated node. Boxes go to the recorder, and calls to
// m_StopPollTimer are counted in timerStops instead of touching a timer.
class PortTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        port.SetMessageBox(boxes.function());
        port.m_StopPollTimer = [this] { ++timerStops; };
        ASSERT_TRUE(port.Open(node));
        // The 0xFF,'B' pair is written before any request, so the requests that follow are
        // recorded as the binary frames that frames() collects.
        const uint8_t binaryMode[] = {0xFF, 'B'};
        port.Write(binaryMode, sizeof binaryMode);
    }

    CUsbPort port;
    int timerStops = 0;
};

TEST_F(PortTest, ScanListsTheModulesAtOneToTwenty) {
    sim.addModule(7, "filter", 11);
    sim.addModule(25, "motor", 12); // beyond the panel's scan
    // Module 2 last answered its identity: its version comes first.
    sim.edit([](sim::Controller &c) { c.module(2)->identifyVersionNext = true; });
    // Module 3 has no answer ready the first time: listed as it came, with
    // the version taken from the identity that answers the next request.
    sim.addFault([] {
        sim::Fault fault = sim::Fault::onModule(sim::FaultKind::NotReady, 3, 'i');
        fault.times = 1;
        return fault;
    }());
    std::vector<std::string> lines;
    // The return value counts the modules found (1, 2, 3, 4 and 7), while lines also holds "0 OFF"
    // at its head: five against six lines.
    EXPECT_EQ(port.GetModuleIds(lines), 5);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 OFF", "1 VRAK  V1.2", "2 VRAK  V1.2", "3 $     V3.2",
                                               "4 VRAK  V1.2", "7 GORPA V1.1"}));
    int highest = 0;
    // The highest address asked is 20, so module 25 is never reached.
    for (const Bytes &frame : frames())
        highest = std::max<int>(highest, frame[0]);
    EXPECT_EQ(highest, 20);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PortTest, ValuesConvertAtTheirLimits) {
    port.SetPosition(1, 8388607);
    EXPECT_EQ(port.GetPosition(1), 8388607);
    port.SetPosition(1, -8388608);
    EXPECT_EQ(port.GetPosition(1), -8388608);
    // -8388608 goes out as three little-endian bytes after a length byte of 3. Its top byte is
    // 0x80.
    EXPECT_EQ(framesOf(1, 'A').back(), (Bytes{1, 'A', 3, 0x00, 0x00, 0x80}));

    // A raw speed of 0 reads as 84; the fastest speed is raw 65535.
    sim.edit([](sim::Controller &c) { c.module(2)->speed = 84; });
    EXPECT_EQ(port.GetSpeed(2), 84);
    // The fastest speed is sent as raw 0xFFFF.
    EXPECT_TRUE(port.SetSpeed(2, 5529600));
    EXPECT_EQ(port.GetSpeed(2), 5529600);
    EXPECT_EQ(framesOf(2, 'S').back(), (Bytes{2, 'S', 2, 0xFF, 0xFF}));
    // 85 is the lowest speed accepted, one above the 84 that raw 0 reads as.
    EXPECT_TRUE(port.SetSpeed(2, 85));
    EXPECT_EQ(port.GetSpeed(2), 85);

    // Speeds the raw value cannot express are not sent.
    for (int64_t speed : {int64_t{0}, int64_t{-1}, int64_t{84}, int64_t{5529601}, int64_t{LLONG_MAX}})
        EXPECT_FALSE(port.SetSpeed(2, speed)) << speed;
    // Only the two accepted writes, 5529600 and 85, reached the controller, and the speed read
    // back is still 85.
    EXPECT_EQ(framesOf(2, 'S').size(), 2u);
    EXPECT_EQ(port.GetSpeed(2), 85);

    // Accelerations go as their low byte.
    port.SetAccel(3, 300);
    // 300 keeps its low byte, 300 - 256 = 44, with a length byte of 1.
    EXPECT_EQ(port.GetAccel(3), 44);
    EXPECT_EQ(framesOf(3, 'Q').back(), (Bytes{3, 'Q', 1, 44}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PortTest, StatusBytesFollowTheAxis) {
    sim.edit([](sim::Controller &c) { c.module(1)->cwLimit = 100; });
    // With the axis at 0 and the CW limit at 100, both limit bits are set (0xC0). Once the axis is
    // at 100, bit 0x40 clears and 0x80 is left. Motor status bit 0x01 is set while idle and clear
    // while a slow move runs.
    EXPECT_EQ(port.GetLimitStatus(1), 0xC0);
    EXPECT_EQ(port.GetMotorStatus(1), 0x01);
    EXPECT_FALSE(port.IsModuleBusy(1));
    port.SetPosition(1, 100);
    EXPECT_EQ(port.GetLimitStatus(1), 0x80);
    sim.edit([](sim::Controller &c) { c.module(1)->speed = 1; });
    EXPECT_TRUE(port.ConfirmTargetPosition(1, 100000));
    EXPECT_TRUE(port.IsModuleBusy(1));
    EXPECT_EQ(port.GetMotorStatus(1), 0x00);
    EXPECT_EQ(port.GetTarget(1), 100000);
}

TEST_F(PortTest, ConfirmedTargetsAreReadBackBeforeTheMove) {
    // Without confirmation: the target and the go, nothing read back.
    EXPECT_TRUE(port.ConfirmTargetPosition(1, -5));
    ASSERT_TRUE(received({1, 'G'}));
    EXPECT_TRUE(framesOf(1, 't').empty());
    // -5 is sent as 0xFB,0xFF,0xFF, its 24-bit two's complement in little-endian order.
    EXPECT_EQ(framesOf(1, 'T').back(), (Bytes{1, 'T', 3, 0xFB, 0xFF, 0xFF}));

    port.m_ConfirmTarget = true;
    sim.clearTranscript();
    EXPECT_TRUE(port.ConfirmTargetPosition(1, 300));
    ASSERT_TRUE(received({1, 'G'}));
    // With confirmation on, the port sends three frames in order: the target write, a 3-byte
    // read-back request 't', then the go.
    ASSERT_EQ(frames().size(), 3u);
    EXPECT_EQ(frames()[1], (Bytes{1, 't', 3}));
    EXPECT_EQ(frames()[2], (Bytes{1, 'G'}));

    // A target that reads back different halts: no go, polling stopped.
    sim.clearTranscript();
    // The garbled read-back differs from 300. No go is sent, the poll timer is stopped once, and a
    // warning box names axis 2, but the port stays open.
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Garble, 2, 't'));
    EXPECT_FALSE(port.ConfirmTargetPosition(2, 300));
    EXPECT_FALSE(port.IsModuleBusy(2)); // a reply: anything sent before it has arrived
    EXPECT_TRUE(framesOf(2, 'G').empty());
    EXPECT_EQ(timerStops, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Error: Failed to write target position.\nProgram halted\nAxis(2)");
    EXPECT_EQ(boxes.boxes[0].caption, "Error: ConfirmTargetPosition");
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Warning);
    EXPECT_TRUE(port.IsOpen());
}

// The read's own box says what failed; no mismatch box follows it.
TEST_F(PortTest, ATargetReadBackThatFailsShowsOnlyItsOwnBox) {
    port.m_ConfirmTarget = true;
    // The dropped read-back shows its own read-failure box and no mismatch box.
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Drop, 1, 't'));
    EXPECT_FALSE(port.ConfirmTargetPosition(1, 300));
    EXPECT_EQ(boxes.captions(), std::vector<std::string>{"Error: Failed to read Device"});
}

TEST_F(PortTest, AFailedReadClosesThePortAndStopsPolling) {
    // Dropping the position reply makes the read time out on its 3 bytes. GetPosition then returns
    // 0, closes the port, stops the poll timer once and shows an error box.
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Drop, 1, 'a'));
    EXPECT_EQ(port.GetPosition(1), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(timerStops, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error: Failed to read Device");
    EXPECT_NE(boxes.boxes[0].text.find(
                  "\r\nTimed out while waiting for 3 Bytes.\r\nDevice closed. Restart program to "
                  "continue."),
              std::string::npos);
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Error);

    // Closed, the port sends nothing and says nothing more.
    sim.clearTranscript();
    // On a closed port IsModuleBusy answers true; every other query answers 0 or false. Nothing is
    // sent and no further box appears.
    EXPECT_TRUE(port.IsModuleBusy(1));
    EXPECT_EQ(port.GetLimitStatus(1), 0);
    EXPECT_EQ(port.GetMotorStatus(1), 0);
    EXPECT_EQ(port.GetTarget(1), 0);
    EXPECT_EQ(port.GetSpeed(1), 0);
    EXPECT_EQ(port.GetAccel(1), 0);
    EXPECT_EQ(port.GetRxLength(), 0);
    EXPECT_FALSE(port.SetSpeed(1, 1000));
    port.SetAccel(1, 10);
    port.SetPosition(1, 0);
    EXPECT_FALSE(port.ConfirmTargetPosition(1, 10));
    std::vector<std::string> lines;
    EXPECT_EQ(port.GetModuleIds(lines), 0);
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(PortTest, AShortReplyReadsAsZerosNotOldBytes) {
    port.SetPosition(1, 0x123456);
    EXPECT_EQ(port.GetPosition(1), 0x123456);
    // Only the first byte of the next reply comes before the link goes.
    sim::Fault cut = sim::Fault::onModule(sim::FaultKind::Drop, 1, 'a');
    cut.bytes = 1;
    sim.addFault(cut);
    // The new reply's first byte, 0x56, is kept. The bytes that did not arrive read as zero rather
    // than the 0x34,0x12 left from the earlier reply.
    EXPECT_EQ(port.GetPosition(1), 0x56);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PortTest, AScanStopsWhenAFailureClosedThePort) {
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Drop, 2, 'i'));
    std::vector<std::string> lines;
    // The scan stops at the first failure, so only module 1 is listed and one box is shown.
    EXPECT_EQ(port.GetModuleIds(lines), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 OFF", "1 VRAK  V1.2"}));
    EXPECT_EQ(boxes.captions(), std::vector<std::string>{"Error: Failed to read Device"});
}

TEST_F(PortTest, OpenFailsWithTheSystemsText) {
    CUsbPort second;
    second.SetMessageBox(boxes.function());
    // A second open of a node already held fails with EBUSY. A path that does not exist fails with
    // ENOENT. Each failure gives one box with the system's text.
    EXPECT_FALSE(second.Open(node)); // not shared
    EXPECT_FALSE(second.IsOpen());
    EXPECT_FALSE(second.Open(dir + "/usb/none"));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, sys::errorText(EBUSY));
    EXPECT_EQ(boxes.boxes[1].text, sys::errorText(ENOENT));
    EXPECT_EQ(boxes.captions(), (std::vector<std::string>{"Failed to open Device", "Failed to open Device"}));
}

TEST_F(PortTest, AFailedLengthRequestSaysSoAndKeepsThePortOpen) {
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO);
    // Both GetRxLength and Flush hit the failing length request, one box each. The port stays open
    // despite the caption.
    EXPECT_EQ(port.GetRxLength(), 0);
    port.Flush();
    EXPECT_TRUE(port.IsOpen());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, sys::errorText(EIO));
    EXPECT_EQ(boxes.boxes[0].caption, "Closing Device! Failed to read device length!");
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Error);
    usb::test::clearFaults();
    // After the fault is cleared the port still answers (position 0, never set) and shows no
    // further box.
    EXPECT_EQ(port.GetPosition(1), 0); // still answering
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(PortTest, EnumeratesTheControllersInTheFolder) {
    sim::Simulator other("empty");
    other.serveUsb(dir + "/usb", "qiv10");
    // A second simulator serving qiv10 in the same folder is listed after the fixture's node.
    EXPECT_EQ(CUsbPort::EnumerateDevices(), (std::vector<std::string>{node, dir + "/usb/qiv10"}));
}

} // namespace
