// The configurator's port against the simulated controller's USB socket.
#include "UsbPort.h"
#include "UsbFixture.h"

#include "sim/controller.h"
#include "sys/sys.h"

#include <cerrno>

namespace {

// Fixture for a port of its own on the simulated controller. Its message boxes go to the fixture's
// recorder, and bringUp repeats the configurator's start-up.
class UsbPortTest : public UsbSimFixture {
protected:
    void SetUp() override {
        UsbSimFixture::SetUp();
        // The recorder is set before any call, so every box the port raises is captured.
        port.SetMessageBox(boxes.function());
    }

    // What the configurator does when it brings a controller up.
    std::vector<std::string> bringUp() {
        EXPECT_TRUE(port.Open(node));
        port.Flush();
        port.GetInterfaceVersion();
        // These two bytes are written between the version query and the scan, as the configurator
        // does.
        const uint8_t binary[] = {0xFF, 'B'};
        port.Write(binary, sizeof binary);
        std::vector<std::string> lines;
        port.GetModuleIds(lines);
        // The 5 s time-out is set only after the scan, so the scan runs under the port's earlier
        // time-out.
        port.SetTimeout(5000);
        return lines;
    }

    std::array<uint8_t, 40> chip(int module, int bank) {
        return sim.edit(
            [&](sim::Controller &c) { return c.module(module)->oneWire[static_cast<size_t>(bank)]; });
    }

    // The binary frames to `module`, in order.
    std::vector<std::vector<uint8_t>> frames(int module) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto &e : sim.transcript())
            if (e.kind == sim::EntryKind::Binary && !e.bytes.empty() && e.bytes[0] == module)
                out.push_back(e.bytes);
        return out;
    }
    int countFrames(int module, uint8_t command) {
        int n = 0;
        for (const auto &f : frames(module))
            n += f.size() > 1 && f[1] == command;
        return n;
    }

    CUsbPort port;
};

TEST_F(UsbPortTest, BringsAControllerUpAndListsItsModules) {
    auto lines = bringUp();
    // The port holds the version as a float, so the expected value goes through a float too.
    EXPECT_DOUBLE_EQ(port.InterfaceVersion(), static_cast<double>(11.5f));
    EXPECT_EQ(lines, (std::vector<std::string>{"0 OFF", "2 GORPA V1.2", "10 VRAK  V1.2", "25 VRAK  V1.1"}));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(UsbPortTest, ScansTwentyOrThirtyOneAddressesByInterfaceVersion) {
    struct Case {
        double version;
        int highest;
        bool farListed;
    } cases[] = {{11.2, 20, false}, {11.3, 31, true}, {12.0, 31, true}};
    for (const Case &c : cases) {
        sim.setVersion(c.version);
        sim.clearTranscript();
        std::vector<std::string> lines = bringUp();
        EXPECT_EQ(lines.back() == "25 VRAK  V1.1", c.farListed) << c.version;
        // The highest address is asked with 'i', and the address one above it never is.
        EXPECT_GT(countFrames(c.highest, 'i'), 0) << c.version;
        EXPECT_EQ(countFrames(c.highest + 1, 'i'), 0) << c.version;
        // Closed so the next case reopens and reads the new version.
        port.Close();
    }
    // A version query that goes unanswered keeps the last controller's version.
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "VER"));
    sim.setVersion(11.0);
    std::vector<std::string> lines = bringUp();
    // Under the Silence fault the query goes unanswered, so the port keeps 12.0 from the last case
    // instead of 11.0. The scan therefore still reaches address 31 and lists module 25.
    EXPECT_DOUBLE_EQ(port.InterfaceVersion(), static_cast<double>(12.0f));
    EXPECT_EQ(lines.back(), "25 VRAK  V1.1");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Timeout!");
    EXPECT_EQ(boxes.boxes[0].caption, "GetInterfaceVersion()");
    // A time-out on the version query warns once but does not close the port.
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(UsbPortTest, AsksAgainWhileAModuleHasNoTypeTextReady) {
    struct Case {
        int notReady;
        std::string line;
        // After six, the reply is taken as it is (and the next, asked for the
        // version, is the type text).
    } cases[] = {{4, "2 GORPA V1.2"}, {5, "2 GORPA V1.2"}, {6, "2 $     V6.5"}};
    for (const Case &c : cases) {
        sim::Fault f = sim::Fault::onModule(sim::FaultKind::NotReady, 2, 'i');
        // times limits how many 'i' requests get the not-ready reply.
        f.times = c.notReady;
        sim.clearFaults();
        sim.addFault(f);
        std::vector<std::string> lines = bringUp();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.line) << c.notReady;
        port.Close();
    }
    sim.clearFaults();
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Absent, 10, 'i'));
    // An absent module is left out; the modules on either side remain.
    EXPECT_EQ(bringUp(), (std::vector<std::string>{"0 OFF", "2 GORPA V1.2", "25 VRAK  V1.1"}));
}

TEST_F(UsbPortTest, ReadsEachDeviceWithItsSelectAndCommand) {
    bringUp();
    struct Case {
        int d;
        uint8_t select; // the device the select frame names
        uint8_t command;
    } cases[] = {{0, 1, 205}, {1, 2, 206}, {2, 3, 205}, {3, 4, 205}};
    for (const Case &c : cases) {
        sim.clearTranscript();
        OneWireRecord r;
        ASSERT_EQ(port.ReadOneWire(10, c.d, r), CUsbPort::DONE);
        EXPECT_EQ(r.bytes, chip(10, c.d)) << c.d;
        auto sent = frames(10);
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent.front(), (std::vector<uint8_t>{10, 5, 5, 21, c.select, 0, 0, 0, ':'}));
        // The last frame starts with the module, the read command and 40, the record length.
        EXPECT_EQ(std::vector<uint8_t>(sent.back().begin(), sent.back().begin() + 3),
                  (std::vector<uint8_t>{10, c.command, 40}));
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UsbPortTest, WritesARecordThatReadsBack) {
    bringUp();
    for (int d : {0, 1, 3}) {
        OneWireRecord r;
        for (size_t i = 0; i < r.bytes.size(); ++i)
            r.bytes[i] = static_cast<uint8_t>(i * 7 + d);
        sim.clearTranscript();
        ASSERT_EQ(port.WriteOneWire(2, d, r), CUsbPort::DONE);
        auto sent = frames(2);
        ASSERT_FALSE(sent.empty());
        auto write =
            std::find_if(sent.begin(), sent.end(), [](const auto &f) { return f[1] == 21 || f[1] == 22; });
        ASSERT_NE(write, sent.end());
        // Device 1 is written with command 22, the others with 21. The frame is 44 bytes, 4 more
        // than the record.
        EXPECT_EQ((*write)[1], d == 1 ? 22 : 21);
        EXPECT_EQ(write->size(), 44u);
        OneWireRecord back;
        ASSERT_EQ(port.ReadOneWire(2, d, back), CUsbPort::DONE);
        EXPECT_EQ(back.bytes, r.bytes);
        EXPECT_EQ(chip(2, d), r.bytes);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UsbPortTest, WaitsOutTheBusyTimeAfterASelect) {
    bringUp();
    // 600 ms outlasts the 300 ms the port waits after a select, so busy queries must follow.
    sim.edit([](sim::Controller &c) { c.oneWireBusyMs = 600; });
    sim.clearTranscript();
    OneWireRecord r;
    ASSERT_EQ(port.ReadOneWire(2, 0, r), CUsbPort::DONE);
    EXPECT_EQ(r.bytes, chip(2, 0));
    // Still busy after the select's 300 ms wait: asked until idle.
    EXPECT_GT(countFrames(2, '?'), 1);
}

TEST_F(UsbPortTest, AShortReadWarnsAndLeavesTheRecordAlone) {
    bringUp();
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, 2, 205));
    port.SetTimeout(200);
    OneWireRecord r;
    // 0x5A fills the record, so any byte a failed read touched would show.
    r.bytes.fill(0x5A);
    EXPECT_EQ(port.ReadOneWire(2, 0, r), CUsbPort::FAILED);
    for (uint8_t b : r.bytes)
        ASSERT_EQ(b, 0x5A);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Read OneWire command not supported or failed!");
    EXPECT_EQ(boxes.boxes[0].caption, "Warning: Command Failed");
    // A short read only warns; the port stays open.
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(UsbPortTest, NoModuleChosenIsAnError) {
    bringUp();
    OneWireRecord r;
    // Module 0 means none chosen, and each call raises its own box.
    EXPECT_EQ(port.ReadOneWire(0, 0, r), CUsbPort::NO_MODULE);
    EXPECT_EQ(port.WriteOneWire(0, 0, r), CUsbPort::NO_MODULE);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "You must first select a Module");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
}

TEST_F(UsbPortTest, AModuleThatStaysBusyStillGetsItsCommands) {
    bringUp();
    sim::Fault stuck = sim::Fault::onModule(sim::FaultKind::StuckBusy, 2);
    sim.addFault(stuck);
    sim.clearTranscript();
    OneWireRecord r;
    ASSERT_EQ(port.ReadOneWire(2, 0, r), CUsbPort::DONE);
    EXPECT_EQ(r.bytes, chip(2, 0));
    // Against a module that never reports idle, the read gives up waiting after 4999 queries,
    // reads anyway and raises no box.
    EXPECT_EQ(countFrames(2, '?'), 4999);
    EXPECT_TRUE(boxes.boxes.empty());

    sim.clearTranscript();
    EXPECT_EQ(port.WriteOneWire(2, 0, r), CUsbPort::DONE);
    // The write waits 999 more queries, warns once, and still sends its single write frame.
    EXPECT_EQ(countFrames(2, '?'), 4999 + 999);
    EXPECT_EQ(countFrames(2, 21), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Module is Busy?");
    EXPECT_EQ(boxes.boxes[0].caption, "Warning");
}

TEST_F(UsbPortTest, AControllerVanishingMidOperationShowsOneBox) {
    // The controller hangs up on the first busy query of a record write, or
    // on an identify request of the scan.
    for (int scan : {0, 1}) {
        SCOPED_TRACE(scan ? "scan" : "write");
        ASSERT_TRUE(port.Open(node));
        port.GetInterfaceVersion();
        boxes.boxes.clear();
        sim::Fault drop = sim::Fault::onModule(sim::FaultKind::Drop, scan ? 10 : 2, scan ? 'i' : '?');
        drop.bytes = 0;
        drop.times = 1;
        sim.addFault(drop);
        OneWireRecord r;
        std::vector<std::string> lines;
        // The scan returns 1, counting the modules listed before the dropped one.
        if (scan)
            EXPECT_EQ(port.GetModuleIds(lines), 1) << "the modules before it";
        else
            EXPECT_EQ(port.WriteOneWire(2, 0, r), CUsbPort::FAILED);
        EXPECT_FALSE(port.IsOpen());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Closing Device! Failed to read Device");
        // Every later step finds the port closed and stays quiet.
        EXPECT_EQ(port.GetModuleIds(lines), 0);
        EXPECT_EQ(port.ReadOneWire(2, 0, r), CUsbPort::FAILED);
        EXPECT_EQ(port.WriteOneWire(2, 0, r), CUsbPort::FAILED);
        EXPECT_EQ(port.GetInterfaceVersion(), 0.0);
        // Once closed, the port fails each later call without another box.
        EXPECT_EQ(boxes.boxes.size(), 1u);
        // Byte 0 of the chip is unchanged, so no write reached it.
        EXPECT_EQ(chip(2, 0)[0], 0x2D) << "nothing was written";
    }
}

TEST_F(UsbPortTest, DriverFaultsFromTheSeam) {
    bringUp();
    // A time-out the driver refuses changes nothing the user sees.
    usb::test::failControl(usb::IOCTL_USB_SET_TIMEOUT, EINVAL);
    // A time-out the driver refuses is ignored; the read below still succeeds with no box.
    port.SetTimeout(5000);
    OneWireRecord r;
    EXPECT_EQ(port.ReadOneWire(10, 0, r), CUsbPort::DONE);
    EXPECT_TRUE(boxes.boxes.empty());

    // A status request that fails closes the device, with one box.
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO);
    EXPECT_EQ(port.ReadOneWire(10, 0, r), CUsbPort::FAILED);
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The box text is the system's text for EIO, under the close caption with an error icon.
    EXPECT_EQ(boxes.boxes[0].text, sys::errorText(EIO));
    EXPECT_EQ(boxes.boxes[0].caption, "Closing Device! Failed to read device length!");
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Error);
    usb::test::clearFaults();

    // And so does it while the version is asked: no "Timeout!" after it.
    boxes.boxes.clear();
    ASSERT_TRUE(port.Open(node));
    usb::test::failControl(usb::IOCTL_USB_GET_RX_STATUS, EIO, 1);
    EXPECT_EQ(port.GetInterfaceVersion(), 0.0);
    // Exactly one caption: the version query ends with the close and adds no "Timeout!" box.
    EXPECT_EQ(boxes.captions(), (std::vector<std::string>{"Closing Device! Failed to read device length!"}));
}

} // namespace
