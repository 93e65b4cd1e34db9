// The suite's own transport layers talk to the simulator as the programs
// will: a COM port on the pseudo-terminal, the TCP socket with its login,
// and the USB driver's device node.
#include "net/socket.h"
#include "serial/port.h"
#include "sim/simulator.h"
#include "transport_fixture.h"
#include "usb/device.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace simtest;

namespace {

const std::string VERSION_REPLY = "OXU Interface V11.50\n:A\n";

TEST(LayersTest, SerialPortOnThePseudoTerminal) {
    sim::Simulator sim{"demo"};
    ::setenv("QIV_COM7", sim.servePty(57600).c_str(), 1);
    serial::Port port;
    ASSERT_EQ(port.open("COM7"), 0);
    serial::Settings settings;
    settings.baud = 57600;
    ASSERT_EQ(port.configure(settings), 0);
    port.setTimeouts(10000, 10000);
    ASSERT_EQ(port.write("VER\r", 4), 4);
    std::string reply(VERSION_REPLY.size(), '\0');
    // One read within the 10 s timeouts must return the whole 24-byte reply.
    EXPECT_EQ(port.read(reply.data(), reply.size()), static_cast<long>(reply.size()));
    EXPECT_EQ(reply, VERSION_REPLY);
}

TEST(LayersTest, SocketWithTheLogin) {
    sim::Simulator sim{"demo"};
    net::Socket s;
    ASSERT_EQ(s.connect(0x7F000001, sim.serveTcp(), 10000), 0);
    char buffer[1025] = {};
    // Each prompt comes in one write, so one receive returns it whole; the buffer keeps a byte
    // spare past the 1024 read.
    long n = s.receive(buffer, 1024, 10000);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "Login: ");
    s.send("admin\r\n", 7);
    n = s.receive(buffer, 1024, 10000);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "Password: ");
    s.send("wox\r\n", 5);
    EXPECT_GT(s.receive(buffer, 1024, 10000), 0); // the banner
    s.send("VER\r", 4);
    std::string reply;
    // TCP may split the reply, so receives are appended until its length is reached or one returns
    // nothing.
    while (reply.size() < VERSION_REPLY.size() && (n = s.receive(buffer, 1024, 10000)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(reply, VERSION_REPLY);
}

TEST(LayersTest, UsbDeviceNode) {
    TempFolder folder("simusb");
    sim::Simulator sim{"demo"};
    std::string node = sim.serveUsb(folder.path(), "qiv0", "3.10.2.0");
    ::setenv("QIV_USB_DIR", folder.path().c_str(), 1);
    auto paths = usb::enumerate();
    ASSERT_EQ(paths.size(), 1u);
    usb::Device d;
    ASSERT_EQ(d.open(paths[0], false), 0);
    uint32_t timeout = 10000, returned = 0, written = 0;
    d.ioctl(usb::IOCTL_USB_SET_TIMEOUT, &timeout, 4, &timeout, 4, returned);
    char version[64] = {};
    // The driver version reads back as the string handed to serveUsb.
    ASSERT_TRUE(d.ioctl(usb::IOCTL_USB_GET_DRIVER_VERSION, nullptr, 0, version, sizeof version, returned));
    EXPECT_EQ(std::string(version, returned), "3.10.2.0");
    ASSERT_TRUE(d.write("VER\r", 4, written));
    std::string reply(VERSION_REPLY.size(), '\0');
    uint32_t got = 0;
    EXPECT_TRUE(d.read(reply.data(), static_cast<uint32_t>(reply.size()), got));
    EXPECT_EQ(reply, VERSION_REPLY);
}

} // namespace
