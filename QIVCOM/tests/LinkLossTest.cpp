// A controller that goes away: a failed transfer or a peer that hung up
// closes the link once with one box; the waits end on time without spinning.
#include "Fixture.h"
#include "sim/simulator.h"

#include <chrono>
#include <sys/resource.h>

using namespace qivtest;

namespace {

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class LinkLossTest : public LibraryTest {
protected:
    ~LinkLossTest() override {
        com_.reset();
        unsetenv("QIV_COM1");
    }
    sim::Simulator sim_{"demo"};
};

TEST_F(LinkLossTest, UnpluggedUsbClosesOnceWithOneBox) {
    store("Type", 2);
    store("RxTimeOut", 300);
    sim_.serveUsb(usbFolder());
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    ASSERT_EQ(com.m_WrapperMode, 1u);
    sim_.stop();
    EXPECT_EQ(com.Wait4LF(300), 0);
    EXPECT_EQ(com.IsOpen(), 0);
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].caption.rfind("Closing Device! Failed to read", 0), 0u)
        << host().boxes[0].caption;
    EXPECT_EQ(host().boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(com.m_WrapperMode, 0u);
    // Later calls see a closed link and show nothing more.
    EXPECT_EQ(com.Write("VER\r", 4), 0);
    EXPECT_EQ(host().boxes.size(), 1u);
}

TEST_F(LinkLossTest, FailedUsbWriteClosesOnceWithOneBox) {
    store("Type", 2);
    store("AutoDetect", 0);
    sim_.serveUsb(usbFolder());
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    com.m_InterfaceVersion = 11.5; // the close then switches framed mode off too
    sim_.stop();
    std::string big(65536, 'x');
    int written = 0;
    for (int i = 0; i < 64 && com.IsOpen(); ++i)
        written = com.Write(big.data(), static_cast<uint32_t>(big.size()));
    EXPECT_EQ(com.IsOpen(), 0);
    EXPECT_LT(written, 65536);
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].caption.rfind("Closing Device! Failed to", 0), 0u) << host().boxes[0].caption;
}

TEST_F(LinkLossTest, BinaryOneWireWriteThatLosesTheLinkFailsWithOneBox) {
    sim::Simulator sim("v7.9");
    store("Type", 2);
    sim.serveUsb(usbFolder());
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    ASSERT_EQ(com.m_WrapperMode, 0u);
    sim.stop();
    uint8_t record[40] = {};
    EXPECT_EQ(com.Set1Wire(1, 1, record), -1);
    EXPECT_EQ(com.IsOpen(), 0);
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].caption, "Closing Device! Failed to write Device");
}

TEST_F(LinkLossTest, LostSerialAndTcpLinksWaitWithoutSpinning) {
    for (int type : {1, 3}) {
        sim::Simulator sim("v7.9");
        store("Type", static_cast<uint32_t>(type));
        store("RxTimeOut", 300);
        if (type == 1) {
            setenv("QIV_COM1", sim.servePty().c_str(), 1);
        } else {
            store("IPAddress", 0x7F000001);
            store("IPPort", sim.serveTcp());
        }
        CQivCom &com = makeCom();
        ASSERT_EQ(com.Open(), 1) << type;
        sim.stop();
        double before = ProcessorSeconds();
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(com.Wait4LF(400), 0) << type;
        auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(wall, 0.39) << type;
        EXPECT_LT(ProcessorSeconds() - before, wall / 2) << type;
        // The peer's hang-up closed the link with one box, so that the next
        // open starts afresh; a later write raises no SIGPIPE and no box.
        EXPECT_EQ(com.IsOpen(), 0) << type;
        ASSERT_EQ(host().boxes.size(), 1u) << type;
        EXPECT_EQ(host().boxes[0].caption, "Closing Device! Failed to read Device") << type;
        EXPECT_EQ(com.Write("VER\r", 4), 0) << type;
        EXPECT_EQ(host().boxes.size(), 1u) << type;
        host().boxes.clear();
    }
}

// A peer that resets the connection while the library writes closes the
// link as well.
TEST_F(LinkLossTest, AWriteToAResetTcpPeerClosesTheLink) {
    sim::Simulator sim("v7.9");
    store("Type", 3);
    store("IPAddress", 0x7F000001);
    store("IPPort", sim.serveTcp());
    store("AutoDetect", 0);
    CQivCom &com = makeCom();
    ASSERT_EQ(com.Open(), 1);
    sim.stop();
    std::string big(65536, 'x');
    for (int i = 0; i < 64 && com.IsOpen(); ++i)
        com.Write(big.data(), static_cast<uint32_t>(big.size()));
    EXPECT_EQ(com.IsOpen(), 0);
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].caption, "Closing Device! Failed to write Device");
}

} // namespace
