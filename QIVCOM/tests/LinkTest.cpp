// Opening, detection, framed mode and closing against the simulated
// controller on each transport.
#include "Fixture.h"
#include "sim/simulator.h"

#include <chrono>
#include <functional>
#include <map>

using namespace qivtest;

namespace {

// The values are what store("Type", …) writes for each link: 1 serial, 2 USB and 3 TCP, as the
// other link tests store by hand.
enum class Link { Serial = 1, Usb = 2, Tcp = 3 };

// Gives the suffix each EachLink test name ends in; the switch has no default, so the last return
// serves only a Link outside the three cases.
std::string LinkName(const ::testing::TestParamInfo<Link> &info) {
    switch (info.param) {
    case Link::Serial:
        return "Serial";
    case Link::Usb:
        return "Usb";
    case Link::Tcp:
        return "Tcp";
    }
    return "";
}

// One simulator per test; each test here serves it and stores its settings before makeCom builds
// the library object.
class SimLinkTest : public LibraryTest {
protected:
    // Serves the simulator on `link` and stores the settings that reach it.
    void serve(Link link, const std::string &profile = "demo", uint32_t rxTimeOut = 1000) {
        sim_ = std::make_unique<sim::Simulator>(profile);
        store("Type", static_cast<uint32_t>(link));
        store("RxTimeOut", rxTimeOut);
        switch (link) {
        case Link::Serial:
            // The pseudo-terminal's path goes into QIV_COM1, the name the library opens as serial
            // port 1.
            setenv("QIV_COM1", sim_->servePty().c_str(), 1);
            break;
        case Link::Usb:
            sim_->serveUsb(usbFolder());
            break;
        case Link::Tcp:
            store("IPAddress", 0x7F000001);
            store("IPPort", sim_->serveTcp());
            break;
        }
    }
    // The library object goes first so that its close still finds the simulator running; clearing
    // QIV_COM1 keeps later tests off this pseudo-terminal.
    ~SimLinkTest() override {
        com_.reset();
        sim_.reset();
        unsetenv("QIV_COM1");
    }
    int linesStartingWith(const std::string &prefix) const {
        int count = 0;
        for (const auto &entry : sim_->transcript())
            if (entry.kind == sim::EntryKind::Line && entry.text.rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    bool packetSeen(const std::string &text) const {
        for (const auto &entry : sim_->transcript())
            if (entry.kind == sim::EntryKind::Packet && entry.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Sends a text command the way the text exports do and reads the first
    // line of the reply (in framed form the rest goes with its packet).
    std::string ask(const std::string &command) {
        // WriteWrap answers 0 when the packet went out and Write answers the number of bytes sent,
        // so each branch checks its own success value.
        if (com_->m_WrapperMode)
            EXPECT_EQ(com_->WriteWrap(0, static_cast<int>(command.size()), command.data()), 0);
        else
            EXPECT_EQ(com_->Write(command.data(), static_cast<uint32_t>(command.size())),
                      static_cast<int>(command.size()));
        return readLine();
    }
    std::string readLine() {
        // Wait4LF gives the count up to and including the line feed: "OXU Interface V11.50\n"
        // yields 21.
        int n = com_->Wait4LF(2000);
        EXPECT_GT(n, 0);
        // One byte more than n, since the read with true also writes a terminating zero after the
        // n bytes; the resize then drops it.
        std::string line(static_cast<size_t>(n) + 1, '\0');
        EXPECT_EQ(com_->Read(line.data(), static_cast<uint32_t>(n), true), n);
        line.resize(static_cast<size_t>(n));
        return line;
    }

    std::unique_ptr<sim::Simulator> sim_;
};

class EachLink : public SimLinkTest, public ::testing::WithParamInterface<Link> {};

TEST_P(EachLink, OpenDetectsAFramedInterfaceAndCloseAndReopenKeepIt) {
    serve(GetParam());
    CQivCom &com = makeCom();
    // Pauses inside the library then do not hold up the test, while the tick count still moves by
    // their length.
    sys::test::setVirtualSleep(true);
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(com.IsOpen(), 1);
    EXPECT_DOUBLE_EQ(com.m_InterfaceVersion, static_cast<double>(11.5f));
    EXPECT_EQ(com.m_WrapperMode, 1u);
    // One VER line: the version is asked once in text, and the switch to framed form goes out as a
    // packet.
    EXPECT_EQ(linesStartingWith("VER"), 1);
    EXPECT_TRUE(packetSeen("REPORT BINARY"));
    EXPECT_TRUE(terminal().logged("Interface version = 11.50 \r\n"));
    EXPECT_TRUE(terminal().logged("Wrapper Mode Enabled.\r\n"));
    // Text goes out wrapped and the reply text comes back unwrapped.
    EXPECT_EQ(ask("VER\r"), "OXU Interface V11.50\n");

    EXPECT_EQ(com.Close(), 0);
    EXPECT_EQ(com.IsOpen(), 0);
    EXPECT_EQ(com.m_WrapperMode, 0u);
    EXPECT_TRUE(sim_->waitForLine("REPORT OFF", 2000));
    EXPECT_TRUE(terminal().logged("Closing port.\n\r"));

    // The version is kept: the next detection reads parameters 3 and 255.
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(linesStartingWith("VER"), 1);
    EXPECT_EQ(com.m_WrapperMode, 1u);
    // InterfaceVersion gives ten times the version as an integer: 11.5 becomes 115, and 7.9
    // becomes 79.
    EXPECT_EQ(com.InterfaceVersion(), 115);
    EXPECT_EQ(ask("VER\r"), "OXU Interface V11.50\n");
}

TEST_P(EachLink, OlderInterfaceStaysInTextForm) {
    serve(GetParam(), "v7.9");
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(com.m_WrapperMode, 0u);
    EXPECT_EQ(com.InterfaceVersion(), 79);
    EXPECT_FALSE(packetSeen("REPORT BINARY"));
    EXPECT_EQ(ask("VER\r"), "OXU Interface V7.90\n");
    // In text form the ":A" line after the reply comes as a line of its own; in framed form it
    // travels with the reply's packet.
    EXPECT_EQ(readLine(), ":A\n");
}

INSTANTIATE_TEST_SUITE_P(Links, EachLink, ::testing::Values(Link::Serial, Link::Usb, Link::Tcp), LinkName);

using SimLink = SimLinkTest;

TEST_F(SimLink, VersionReadAsTextIsHeldInSinglePrecision) {
    serve(Link::Tcp, "framed");
    sim_->setVersion(10.2);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    // 10.2 held as a float is 10.1999998…; times ten it is 101.99…, which the cast truncates to
    // 101.
    EXPECT_EQ(static_cast<int>(com.m_InterfaceVersion * 10.0), 101);
    // Read again through parameter index 3 it is exact.
    EXPECT_EQ(com.InterfaceVersion(), 102);
}

// This profile gives boot code and framed mode at once, and open then sends no REPORT BINARY
// packet.
TEST_F(SimLink, BootCodeSkipsTheReportSwitch) {
    serve(Link::Tcp, "boot");
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(com.m_BootCode, 1u);
    EXPECT_EQ(com.m_WrapperMode, 1u);
    EXPECT_FALSE(packetSeen("REPORT BINARY"));
    EXPECT_TRUE(terminal().logged("Interface version = 11.50  BOOT CODE \r\n"));
}

TEST_F(SimLink, SilentInterfaceOpensInTextForm) {
    serve(Link::Serial);
    // The VER line gets no reply, so detection waits out the 1000 ms RxTimeOut that serve stores
    // by default.
    sim::Fault silent(sim::FaultKind::Silence);
    silent.line = "VER";
    sim_->addFault(silent);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(com.m_InterfaceVersion, 0.0);
    EXPECT_EQ(com.m_WrapperMode, 0u);
    EXPECT_TRUE(terminal().logged("Error: GetInterfaceVersion() Timeout error!\r\n"));
    EXPECT_EQ(com.InterfaceVersion(), 0);
}

TEST_F(SimLink, FailedFramedRedetectionKeepsFramedMode) {
    serve(Link::Tcp, "demo", 300);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    com.Close();
    sim::Fault silent(sim::FaultKind::Silence);
    silent.traffic = sim::Traffic::Packet;
    silent.command = 'T';
    // Only packets with command T go unanswered, so the framed redetection in the next open gets
    // no reply.
    sim_->addFault(silent);
    ASSERT_EQ(com.Open(), 1);
    // The failed redetection keeps the first open's version and framed mode, while
    // InterfaceVersion, asking again, gets 0.
    EXPECT_DOUBLE_EQ(com.m_InterfaceVersion, static_cast<double>(11.5f));
    EXPECT_EQ(com.m_WrapperMode, 1u);
    EXPECT_EQ(com.InterfaceVersion(), 0);
}

TEST_F(SimLink, ReopenOverSerialClosesFirstAndPauses) {
    serve(Link::Serial, "v7.9");
    CQivCom &com = makeCom();
    sys::test::setVirtualSleep(true);
    ASSERT_EQ(com.Open(), 1);
    uint32_t before = sys::GetTickCount();
    ASSERT_EQ(com.Open(), 1);
    EXPECT_GE(sys::GetTickCount() - before, 1000u);
    EXPECT_EQ(linesStartingWith("VER"), 2);
}

TEST_F(SimLink, OpenWithoutAnyLinkOffersSetupAndReportsClosed) {
    store("Type", 7);
    CQivCom &com = makeCom();
    EXPECT_EQ(com.OpenEx(nullptr, 0), 0);
    _QivComStruct usb = com.m_Settings;
    usb.Type = 2; // no device in the folder
    host().frame = true;
    com.m_Settings.SysTrayIcon = 1;
    usb.SysTrayIcon = 1;
    // The passed settings become m_Settings although no USB device answers, and with a frame and
    // the tray option the tray is set to -1, with no message box.
    EXPECT_EQ(com.OpenEx(&usb, 0), 0);
    EXPECT_EQ(com.m_Settings.Type, 2);
    EXPECT_EQ(host().trayStates, std::vector<int>{-1});
    EXPECT_TRUE(host().boxes.empty());
}

TEST_F(SimLink, TrayShowsAnOpenLinkOnlyWithFrameAndOption) {
    serve(Link::Tcp, "v7.9");
    store("SysTrayIcon", 1);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    // Without a host frame an open changes no tray state; with one, the same open reports 1.
    EXPECT_TRUE(host().trayStates.empty());
    host().frame = true;
    ASSERT_EQ(com.Open(), 1);
    EXPECT_EQ(host().trayStates, std::vector<int>{1});
}

TEST_F(SimLink, UsbDriverVersionText) {
    sim_ = std::make_unique<sim::Simulator>("v7.9");
    store("Type", 2);
    store("RxTimeOut", 500);
    // The driver reports "Driver 2.9", older than the simulator's default of 3.10, so open logs a
    // warning.
    sim_->serveUsb(usbFolder(), "qiv0", "Driver 2.9");
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    EXPECT_TRUE(terminal().logged("Warning: Older USB Driver version 2.90 installed.\r\n"));
    EXPECT_NEAR(com.GetUsbDriverVersion(true), 2.9, 1e-6);
    EXPECT_TRUE(terminal().logged("Driver 2.9"));
    EXPECT_EQ(com.Write("x", 0), 0);
    // With Type set to serial the driver version is not read: the call returns 0 and logs why.
    com.m_Settings.Type = 1;
    EXPECT_EQ(com.GetUsbDriverVersion(true), 0.0);
    EXPECT_TRUE(terminal().logged("USB driver must be present and open.\r\n"));
}

TEST_F(SimLink, CurrentUsbDriverGivesNoWarning) {
    serve(Link::Usb, "v7.9");
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(com.GetUsbDriverVersion(false)), 3.10f);
    EXPECT_FALSE(terminal().logged("Older USB Driver"));
}

// The driver's time-out follows RxTimeOut; 0, which lets the other links
// return at once, must not become the driver's "wait for ever".
TEST_F(SimLink, UsbReadsWaitRxTimeOutAndNeverForEver) {
    serve(Link::Usb, "v7.9");
    store("AutoDetect", 0);
    for (uint32_t rxTimeOut : {250u, 0u}) {
        store("RxTimeOut", rxTimeOut);
        CQivCom &com = makeCom();
        ASSERT_EQ(com.Open(), 1);
        // 250 stays 250; 0 is raised to 1 as the driver's time-out.
        EXPECT_EQ(com.m_Usb.timeout(), std::max(rxTimeOut, 1u));
        com.Close();
    }
}

TEST_F(SimLink, SecondCloseOfAFramedInterfaceSendsNothing) {
    serve(Link::Serial);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    com.Close();
    sim_->clearTranscript();
    terminal().lines.clear();
    // The second Close still logs "Closing port." but sends neither text nor packet, since the
    // first one already left framed mode.
    com.Close();
    EXPECT_TRUE(terminal().logged("Closing port.\n\r"));
    EXPECT_TRUE(sim_->transcript().empty());
}

// Waits return as soon as their line is there, not when their time is up.
double SecondsFor(const std::function<void()> &step) {
    auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(SimLink, WaitBlocksOnTheLinkThatReadsUseWhileASocketStaysOpen) {
    serve(Link::Tcp, "v7.9");
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    // Switching to serial keeps the socket open beside the port.
    sim::Simulator serial("v7.9");
    setenv("QIV_COM1", serial.servePty().c_str(), 1);
    com.m_Settings.Type = 1;
    com.m_Settings.AutoDetect = 0;
    // With AutoDetect off the serial open skips detection, and the socket from the TCP open stays
    // beside the port.
    ASSERT_EQ(com.Open(), 1);
    ASSERT_NE(com.m_pSocket, nullptr);
    ASSERT_EQ(com.WriteString("VER\r"), 4);
    int position = 0;
    // Wait4LF must watch the serial port, where the reply arrives, so the 3000 ms wait ends well
    // within 1.5 s.
    EXPECT_LT(SecondsFor([&] { position = com.Wait4LF(3000); }), 1.5);
    // 20 is the length of "OXU Interface V7.90\n", line feed included.
    EXPECT_EQ(position, 20);
}

TEST_F(SimLink, WaitSeesBytesTheUsbLayerAlreadyHolds) {
    serve(Link::Usb, "v7.9");
    store("RxSize", 16);
    store("AutoDetect", 0);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    ASSERT_EQ(com.WriteString("VER\r"), 4);
    // The layer takes the whole reply off the link ("OXU Interface V7.90\n:A\n").
    sys::Deadline deadline(2000);
    usb::UsbRxStatus status{};
    uint32_t returned = 0;
    // Polls the USB layer's descriptor and asks for receive status whenever it is readable, until
    // the layer holds all 23 bytes (20 of the version line, 3 of ":A\n") or two seconds pass.
    while (com.m_Usb.held() < 23 && !deadline.expired())
        if (sys::waitReadable(com.m_Usb.pollFd(), deadline.remaining()) == 1)
            com.m_Usb.ioctl(usb::IOCTL_USB_GET_RX_STATUS, nullptr, 0, &status, sizeof status, returned);
    ASSERT_EQ(com.m_Usb.held(), 23u);
    // The first pull fills the ring; the rest stays in the layer.
    char head[11];
    ASSERT_EQ(com.Read(head, 10, true), 10);
    EXPECT_STREQ(head, "OXU Interf");
    int position = 0;
    // The line feed lies among the bytes the layer still holds, not in the ring, and the wait
    // finds it at once.
    EXPECT_LT(SecondsFor([&] { position = com.Wait4LF(3000); }), 1.5);
    // After "OXU Interf" the rest of the line, "ace V7.90\n", is 10 bytes.
    EXPECT_EQ(position, 10);
}

} // namespace

namespace {

using SerialPortChoice = LibraryTest;

// RS232Port names COM2 to COM10; anything else opens COM1. A baud index
// outside the table opens at 9600 and is stored back as such.
TEST_F(SerialPortChoice, PortNumberAndBaudIndexFallBack) {
    // The first three rows use valid values; the last two fall back to COM1 and to baud index 5,
    // which opens at 9600.
    struct Case {
        uint32_t port;
        uint32_t baud;
        int com;       // the port that gets the bytes
        uint32_t rate; // the line's rate
        uint8_t baudAfter;
    } cases[] = {{1, 9, 1, 115200, 9},
                 {5, 0, 5, 110, 0},
                 {10, 5, 10, 9600, 5},
                 {0, 10, 1, 9600, 5},
                 {11, 255, 1, 9600, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE("port " + std::to_string(c.port) + " baud " + std::to_string(c.baud));
        // Three pseudo-terminals stand for COM1, COM5 and COM10, so the one that receives VER
        // shows which port the library opened.
        std::vector<std::unique_ptr<PtyPeer>> peers;
        std::map<int, PtyPeer *> byCom;
        // Each peer names itself COM1 as it is made: the names are set after.
        for (int com : {1, 5, 10}) {
            peers.push_back(std::make_unique<PtyPeer>());
            byCom[com] = peers.back().get();
        }
        for (const auto &[number, peer] : byCom)
            setenv(("QIV_COM" + std::to_string(number)).c_str(), peer->slavePath().c_str(), 1);
        store("Type", 1);
        store("AutoDetect", 0);
        store("RS232Port", c.port);
        store("Baud", c.baud);
        CQivCom &com = makeCom();
        ASSERT_EQ(com.Open(), 1);
        EXPECT_EQ(com.m_Serial.current().baud, c.rate);
        // The stored index changes only when it was outside the table: 10 and 255 both become 5.
        EXPECT_EQ(com.m_Settings.Baud, c.baudAfter);
        ASSERT_EQ(com.WriteString("VER\r"), 4);
        EXPECT_EQ(byCom[c.com]->receive(4), "VER\r");
        com_.reset();
        for (int other : {5, 10})
            unsetenv(("QIV_COM" + std::to_string(other)).c_str());
    }
}

} // namespace
