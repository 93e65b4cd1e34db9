// The IDE's link against the simulated controller on each transport.
#include "ide_fixture.h"

#include "registry/registry.h"
#include "sys/sys.h"
#include "usb/device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

class LinkOnEachTransport : public ::testing::TestWithParam<Transport> {};

TEST_P(LinkOnEachTransport, OpensAsksAndCloses) {
    SimFixture f("v8.4", GetParam());
    CComPort link;
    std::vector<std::string> boxes;
    link.SetMessageBox([&](const std::string &text, const std::string &, BoxButtons, BoxIcon) {
        boxes.push_back(text);
        return BoxAnswer::Ok;
    });
    ASSERT_EQ(link.Open(), 1);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_FLOAT_EQ(link.GetInterfaceVersion(), 8.4f);
    // The version reply's second line was dropped with it.
    EXPECT_EQ(link.GetRxLen(0), 0u);
    EXPECT_EQ(link.IsAvail("BUFSIZE"), 1);

    // A line and its LF position, then the read of exactly that line.
    link.DumpRx();
    link.WriteString("MDIR *\r");
    uint32_t lf = link.Wait4LF(2000);
    ASSERT_GT(lf, 0u);
    std::string first = link.ReadLine(lf, 1023);
    EXPECT_EQ(first.substr(0, 7), "1 HOME ");
    EXPECT_EQ(first.back(), '\n');

    link.Close();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FLOAT_EQ(link.GetInterfaceVersion(), 0.0f);
    EXPECT_EQ(link.IsAvail("BUFSIZE"), 0);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(All, LinkOnEachTransport,
                         ::testing::Values(Transport::Tcp, Transport::Pty, Transport::Usb),
                         [](const auto &info) { return transportName(info.param); });

TEST(Link, TimeoutsShowTheirBoxesAndKeepTheLinkOpen) {
    SimFixture f("v8.4");
    f.sim.addFault(lineFault(sim::FaultKind::Silence, "VER"));
    f.sim.addFault(lineFault(sim::FaultKind::Silence, "ISAVAIL"));
    CComPort link;
    std::vector<std::string> captions;
    link.SetMessageBox([&](const std::string &text, const std::string &caption, BoxButtons, BoxIcon) {
        captions.push_back(text + "|" + caption);
        return BoxAnswer::Ok;
    });
    ASSERT_EQ(link.Open(), 1);
    EXPECT_FLOAT_EQ(link.GetInterfaceVersion(), 0.0f);
    EXPECT_EQ(link.IsAvail("BUFSIZE"), 0);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(captions, (std::vector<std::string>{"Timeout!|GetInterfaceVersion()", "Timeout!|IsAvail()"}));
}

TEST(Link, LoginUsesTheSharedCredentials) {
    SimFixture f("v8.4");
    f.sim.setLogin("operator", "s3cret");
    {
        CComPort link;
        EXPECT_EQ(link.Open(), 0) << "factory credentials must be refused";
        EXPECT_FALSE(link.IsOpen());
    }
    registry::Key key;
    ASSERT_TRUE(key.create(kLinkSettingsKey));
    key.setString("LoginUser", "operator");
    key.setString("LoginPassword", "s3cret");
    CComPort link;
    EXPECT_EQ(link.Open(), 1);
    // The password never shows in what the controller records.
    for (const auto &e : f.sim.transcript())
        EXPECT_EQ(e.text.find("s3cret"), std::string::npos) << sim::describe(e);
}

// A peer that accepts the connection and never prompts is no link; the
// wait for its prompt ends.
TEST(Link, PeerThatAcceptsAndStaysSilentIsNoLink) {
    SimFixture f("v8.4");
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0); // the kernel accepts; nothing is ever sent
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    _IdeComStruct s = IdeComDefaults();
    ASSERT_TRUE(LoadIdeComSettings(s));
    s.IPPort = ntohs(address.sin_port);
    s.RxTimeOut = 300;
    SaveIdeComSettings(s);
    CComPort link;
    EXPECT_EQ(link.Open(), 0);
    EXPECT_FALSE(link.IsOpen());
    close(listener);
}

// RxTimeOut 0, which the setup dialog allows, still leaves the connect and
// the login their moment: the link opens.
TEST(Link, NoReadTimeOutStillLogsIn) {
    SimFixture f("v8.4");
    _IdeComStruct s = IdeComDefaults();
    ASSERT_TRUE(LoadIdeComSettings(s));
    s.RxTimeOut = 0;
    SaveIdeComSettings(s);
    CComPort link;
    EXPECT_EQ(link.Open(), 1);
    EXPECT_TRUE(link.IsOpen());
}

TEST(LinkSettings, StoredValuesAndTheirLimits) {
    TempFolder dir("qiv-ide");
    setenv("QIV_REGISTRY", dir.path().c_str(), 1);
    {
        CComPort link;
        EXPECT_EQ(+link.m_Settings.Type, LINK_RS232);
        EXPECT_EQ(+link.m_Settings.IPPort, 23);
        EXPECT_EQ(+link.m_Settings.RxTimeOut, 30000u);
        EXPECT_EQ(+link.m_Settings.StopBits, 2);
    }
    registry::Key key;
    ASSERT_TRUE(key.create(kLinkSettingsKey));
    key.setDWord("IPPort", 8080);
    key.setDWord("RS232Port", 0x107);  // a one-byte field takes the low byte
    key.setString("RxTimeOut", "500"); // not a DWORD: ignored
    key.setDWord("RxSize", 16);        // the library's, not the IDE's
    {
        CComPort link;
        EXPECT_EQ(+link.m_Settings.IPPort, 8080);
        EXPECT_EQ(+link.m_Settings.RS232Port, 7);
        EXPECT_EQ(+link.m_Settings.RxTimeOut, 30000u);
        // Saved whole: the library reads the same port back.
        SaveIdeComSettings(link.m_Settings);
    }
    registry::Key reread;
    ASSERT_TRUE(reread.openReadOnly(kLinkSettingsKey));
    uint32_t port = 0, rxSize = 0;
    EXPECT_TRUE(reread.queryDWord("IPPort", port));
    EXPECT_EQ(port, 8080u);
    EXPECT_TRUE(reread.queryDWord("RxSize", rxSize));
    EXPECT_EQ(rxSize, 16u);
    EXPECT_EQ(reread.queryType("UpdateTimer"), registry::Type::None);

    key.setDWord("IPPort", 70000); // no TCP port: the value in force stays
    CComPort link;
    EXPECT_EQ(+link.m_Settings.IPPort, 23);
}

TEST(LinkSettings, SerialPortChoiceAndBaudFallback) {
    SimFixture f("v8.4", Transport::Pty);
    _IdeComStruct s = IdeComDefaults();
    ASSERT_TRUE(LoadIdeComSettings(s));
    s.RS232Port = 7; // COM1 to COM4 only: 7 opens COM1
    s.Baud = 12;     // no such index: 9600, and the record then says 5
    SaveIdeComSettings(s);
    CComPort link;
    ASSERT_EQ(link.Open(), 1);
    EXPECT_EQ(+link.m_Settings.Baud, 5);
    EXPECT_FLOAT_EQ(link.GetInterfaceVersion(), 8.4f);
}

TEST(LinkSettings, UnopenableSerialPortIsClosed) {
    TempFolder dir("qiv-ide");
    setenv("QIV_REGISTRY", dir.path().c_str(), 1);
    setenv("QIV_COM2", (dir.path() + "/no-such-tty").c_str(), 1);
    _IdeComStruct s = IdeComDefaults();
    s.RS232Port = 2;
    SaveIdeComSettings(s);
    CComPort link;
    EXPECT_EQ(link.Open(), 0);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.Write("VER\r", 4), 0);
    EXPECT_EQ(link.Wait4LF(50), 0u);
}

class LinkLost : public ::testing::TestWithParam<Transport> {};

// A controller that goes away closes the link with one box, and the owner
// hears of it so that it can show the link closed.
TEST_P(LinkLost, ClosesWithOneBoxAndTellsTheOwner) {
    SimFixture f("v8.4", GetParam());
    CComPort link;
    std::vector<std::string> captions;
    link.SetMessageBox([&](const std::string &, const std::string &caption, BoxButtons, BoxIcon) {
        captions.push_back(caption);
        return BoxAnswer::Ok;
    });
    int lost = 0;
    link.SetLinkLost([&] { ++lost; });
    ASSERT_EQ(link.Open(), 1);
    f.sim.addFault(lineFault(sim::FaultKind::Drop, "VER", -1, 0));
    link.WriteString("VER\r");
    EXPECT_EQ(link.Wait4LF(1000), 0u);
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].substr(0, 15), "Closing Device!");
    EXPECT_EQ(lost, 1);
    // Nothing more is reported once the link is closed.
    EXPECT_EQ(link.GetRxLen(0), 0u);
    EXPECT_EQ(link.Wait4LF(50), 0u);
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_EQ(lost, 1);
}

INSTANTIATE_TEST_SUITE_P(All, LinkLost, ::testing::Values(Transport::Tcp, Transport::Pty, Transport::Usb),
                         [](const auto &info) { return transportName(info.param); });

class FullLink : public ::testing::TestWithParam<Transport> {};

// A wait on a link whose buffer is full without an LF blocks until its
// deadline as any wait does, instead of keeping a core busy.
TEST_P(FullLink, WaitWithoutRoomCostsNoProcessorTime) {
    SimFixture f("v8.4", GetParam());
    f.sim.edit([](sim::Controller &c) { c.macros.files["BIG"] = std::vector<uint8_t>(70000, 'x'); });
    CComPort link;
    ASSERT_EQ(link.Open(), 1);
    link.WriteString("RETRIEVE BIG \r");
    uint32_t full = GetParam() == Transport::Usb ? usb::Device::receiveCapacity : CComPort::kRingSize - 1;
    sys::Deadline filling(5000);
    while (link.GetRxLen(0) < full && !filling.expired())
        link.WaitRx(100);
    ASSERT_EQ(link.GetRxLen(0), full);
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    double before = cpu();
    EXPECT_EQ(link.Wait4LF(400), 0u);
    EXPECT_LT(cpu() - before, 100.0) << "milliseconds of processor time in a 400 ms wait";
}

INSTANTIATE_TEST_SUITE_P(All, FullLink, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto &info) { return transportName(info.param); });
