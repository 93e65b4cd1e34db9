// Connections: the TCP login, several clients at once, the USB device's one
// client, and the serial line's rate and path.
#include "serial/port.h"
#include "testing/temp_folder.h"
#include "transport_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace simtest;

namespace {

bool hasEntry(const std::vector<sim::TranscriptEntry> &t, sim::EntryKind kind, const std::string &text) {
    return std::any_of(t.begin(), t.end(), [&](const auto &e) { return e.kind == kind && e.text == text; });
}

TEST(LoginTest, PromptsComeInOneWriteEachAndTheStreamIsRawAfterwards) {
    sim::Simulator sim{"demo"};
    Client c;
    ASSERT_TRUE(c.connectTcp(sim.serveTcp()));
    EXPECT_EQ(text(c.read(7)), "Login: ");
    EXPECT_TRUE(c.drain(20).empty()); // nothing more until the user name came
    c.send("admin\r\n");
    EXPECT_EQ(text(c.read(10)), "Password: ");
    c.send("wox\r\n");
    EXPECT_EQ(c.line(), "\r\n");
    EXPECT_EQ(c.line(), "OXU interface ready.\r\n");
    // 0xFF is not a telnet command here: it is the controller's escape.
    c.send(Bytes{0xFF, 'B', 1, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'b'});
    auto t = sim.transcript();
    EXPECT_TRUE(hasEntry(t, sim::EntryKind::Login, "user admin"));
    EXPECT_TRUE(hasEntry(t, sim::EntryKind::Login, "password accepted"));
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const auto &e) {
        return e.kind == sim::EntryKind::Binary && e.mode == sim::PortMode::Binary;
    }));
}

TEST(LoginTest, WrongCredentialsAreRefusedAndTheConnectionClosed) {
    sim::Simulator sim{"demo"};
    sim.setLogin("operator", "abc");
    uint16_t port = sim.serveTcp();
    struct Case {
        const char *user, *password;
        bool accepted;
    };
    const std::string endless(300, 'a'); // no name is that long
    for (const Case &k : {Case{"admin", "wox", false}, Case{"operator", "wox", false},
                          Case{endless.c_str(), "abc", false}, Case{"operator", "abc", true}}) {
        Client c;
        EXPECT_EQ(c.loginTcp(port, k.user, k.password), k.accepted) << k.user << "/" << k.password;
        if (!k.accepted) {
            EXPECT_TRUE(c.closedByPeer());
        }
    }
    // The password never reaches the transcript.
    for (const auto &e : sim.transcript())
        EXPECT_EQ(e.text.find("abc"), std::string::npos) << sim::describe(e);
}

TEST(ConnectionTest, ClientsShareTheControllerButKeepTheirOwnReportSwitch) {
    TempFolder usb("simusb");
    sim::Simulator sim{"demo"};
    Client serial, tcp, device;
    ASSERT_TRUE(serial.openPty(sim.servePty()));
    ASSERT_TRUE(tcp.loginTcp(sim.serveTcp()));
    ASSERT_TRUE(device.connectUsb(sim.serveUsb(usb.path())));

    serial.send("MLOAD SHARED 0 1024 0\rMEND\r");
    EXPECT_EQ(serial.reply(), ":A\n");
    tcp.send("MDIR *\r");
    EXPECT_NE(tcp.reply().find(" SHARED 1024 "), std::string::npos);

    tcp.send("REPORT BINARY\r");
    EXPECT_EQ(tcp.packet().size(), 12u); // ":A\n" wrapped
    sim.sendReport(2, 20, 0, 1234);
    EXPECT_EQ(tcp.packet(), (Bytes{'#', 2, 20, 0, 0, 0, 4, 0, 0xD2, 0x04, 0, 0, '\r'}));
    EXPECT_TRUE(serial.drain(50).empty());
    device.send("VER\r");
    EXPECT_EQ(device.reply(), "OXU Interface V11.50\n:A\n"); // still plain here
}

TEST(ConnectionTest, TheUsbDeviceServesOneClientAtATime) {
    TempFolder usb("simusb");
    sim::Simulator sim{"demo"};
    std::string node = sim.serveUsb(usb.path(), "qiv0", "V2.9");
    EXPECT_EQ(node, usb.path() + "/qiv0");
    Client first, second;
    ASSERT_TRUE(first.connectUsb(node));
    ASSERT_TRUE(second.connectUsb(node)); // queued by the listener
    second.send("VER\r");
    EXPECT_TRUE(second.drain(100).empty());
    first.send("VER\r");
    EXPECT_EQ(first.reply(), "OXU Interface V11.50\n:A\n");
    first.close();
    EXPECT_EQ(second.reply(), "OXU Interface V11.50\n:A\n");
}

TEST(ConnectionTest, UsbDriverVersionFileSitsBesideTheNodeUntilStop) {
    TempFolder usb("simusb");
    std::string versionFile;
    {
        sim::Simulator sim{"demo"};
        versionFile = sim.serveUsb(usb.path(), "qiv3", "V3.01.0") + ".version";
        std::FILE *f = std::fopen(versionFile.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char text[32] = {};
        EXPECT_GT(std::fread(text, 1, sizeof text - 1, f), 0u);
        std::fclose(f);
        EXPECT_STREQ(text, "V3.01.0");
    }
    EXPECT_NE(::access(versionFile.c_str(), F_OK), 0);
    EXPECT_NE(::access((usb.path() + "/qiv3").c_str(), F_OK), 0);
}

TEST(ConnectionTest, StopClosesClientsAndRefusesNewTransports) {
    sim::Simulator sim{"demo"};
    Client c;
    ASSERT_TRUE(c.loginTcp(sim.serveTcp()));
    sim.stop();
    EXPECT_TRUE(c.closedByPeer());
    EXPECT_THROW(sim.servePty(), std::runtime_error);
    EXPECT_THROW(sim.serveTcp(), std::runtime_error);
}

TEST(ConnectionTest, ASerialClientAtAnotherRateGetsGarbage) {
    sim::Simulator sim{"demo"};
    std::string tty = sim.servePty(9600);
    Client c;
    ASSERT_TRUE(c.openPty(tty, 19200));
    c.send("VER\r");
    Bytes noise = c.read(4);
    EXPECT_EQ(noise.size(), 4u);
    EXPECT_NE(text(noise), "VER\r");
    EXPECT_TRUE(sim.waitFor(
        [](const auto &t) {
            return std::any_of(t.begin(), t.end(),
                               [](const auto &e) { return e.kind == sim::EntryKind::Garbage; });
        },
        10000));
    // At the right rate the same line is answered.
    ASSERT_TRUE(c.openPty(tty, 9600));
    c.send("VER\r");
    EXPECT_EQ(c.reply(), "OXU Interface V11.50\n:A\n");
}

// A process that ends through exit() while its controller still serves a
// pseudo-terminal (a program under test that ends itself) leaves no folder
// of links behind.
TEST(ConnectionTest, AProcessThatExitsWhileServingLeavesNoPtyFolder) {
    TempFolder tmp("sim-exit");
    TmpDirAt at(tmp.path());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto *sim = new sim::Simulator{"demo"};
        sim->servePty();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// The system hands a freed pseudo-terminal out again to whoever asks next,
// in this process or another. A program that kept the path of a controller
// that has stopped (one reopening its lost link, at the boot code's rate)
// must reach nothing then, not the line of the controller that got the
// terminal next: that controller would answer its own client with garbage
// at the other rate, and the other reader would take its replies.
TEST(ConnectionTest, AStoppedControllersPathReachesNoLaterControllersLine) {
    std::string stale;
    std::filesystem::path terminal;
    {
        sim::Simulator gone{"demo"};
        stale = gone.servePty();
        terminal = std::filesystem::canonical(stale);
    }
    sim::Simulator sim{"demo"};
    std::string path = sim.servePty();
    for (int i = 0; i < 64 && std::filesystem::canonical(path) != terminal; ++i)
        path = sim.servePty();
    if (std::filesystem::canonical(path) != terminal)
        GTEST_SKIP() << "another process holds " << terminal << " now";
    Client c;
    ASSERT_TRUE(c.openPty(path));

    serial::Port late;
    int opened = late.open(stale);
    if (opened == 0) {
        serial::Settings boot;
        boot.baud = 57600;
        late.configure(boot);
    }
    EXPECT_EQ(opened, ENOENT) << stale << " reached " << terminal;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(stale).parent_path())) << stale;
    c.send(Bytes{3, 0x99, 2, 7, 7, ':'}); // no reply
    EXPECT_TRUE(c.drain(50).empty());
    c.send(Bytes{3, '?', ':'});
    EXPECT_EQ(c.read(1), Bytes{'b'});
}

} // namespace
