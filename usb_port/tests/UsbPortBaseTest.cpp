/*
 * Tests UsbPortBase against a simulated controller, with the fixture's BoxRecorder holding every
 * box: a plain open, write and close; the box each failure shows and its caption; and that a
 * failed write closes the device before its box appears.
 */
#include "UsbPortBase.h"
#include "UsbFixture.h"

#include "sys/sys.h"

#include <cerrno>

namespace {

class UsbPortBaseTest : public UsbSimFixture {
protected:
    UsbPortBaseTest() : UsbSimFixture("empty") {}
    void SetUp() override {
        UsbSimFixture::SetUp();
        // Installed after the fixture's SetUp, so every box this port shows lands in boxes.boxes;
        // the recorder answers Ok once its queue is empty.
        port.SetMessageBox(boxes.function());
    }
    UsbPortBase port;
};

TEST_F(UsbPortBaseTest, OpensWritesAndCloses) {
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Close());
    ASSERT_TRUE(port.Open(node));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.Write("VER\r", 4));
    // A zero count returns true before the device is touched.
    EXPECT_TRUE(port.Write("", 0));
    EXPECT_TRUE(sim.waitForLine("VER", 5000));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Close());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UsbPortBaseTest, FailuresShowTheirBoxes) {
    // Not there, and held by another port: the system's text under one caption.
    EXPECT_FALSE(port.Open(dir + "/usb/qiv9"));
    UsbPortBase holder;
    ASSERT_TRUE(holder.Open(node));
    // holder has the node open exclusively, so this open fails with EBUSY, the second recorded
    // box.
    EXPECT_FALSE(port.Open(node));
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, sys::errorText(ENOENT));
    EXPECT_EQ(boxes.boxes[1].text, sys::errorText(EBUSY));
    for (const ShownBox &b : boxes.boxes) {
        EXPECT_EQ(b.caption, "Failed to open Device");
        EXPECT_EQ(b.icon, BoxIcon::Error);
    }
    holder.Close();

    boxes.boxes.clear();
    // The port never opened, so Write shows its own text, not a system error.
    EXPECT_FALSE(port.Write("x", 1));
    ASSERT_TRUE(port.Open(node));
    // The close is made to fail with EIO: Close returns false and the port still ends up closed.
    usb::test::failClose(EIO);
    EXPECT_FALSE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "USB OUT Device closed.");
    EXPECT_EQ(boxes.boxes[0].caption, "Failed to write to Device");
    EXPECT_EQ(boxes.boxes[1].text, sys::errorText(EIO));
    EXPECT_EQ(boxes.boxes[1].caption, "Failed to close Device");
}

TEST_F(UsbPortBaseTest, FailedWriteClosesTheDeviceFirst) {
    port.SetMessageBox([this](const std::string &text, const std::string &caption, BoxButtons, BoxIcon) {
        // The box comes after the close.
        EXPECT_FALSE(port.IsOpen());
        boxes.boxes.push_back({text, caption, BoxButtons::Ok, BoxIcon::Error});
        return BoxAnswer::Ok;
    });
    ASSERT_TRUE(port.Open(node));
    // The controller goes away (stop returns once every connection is closed).
    sim.stop();
    EXPECT_FALSE(port.Write("VER\r", 4));
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, sys::errorText(EPIPE));
    EXPECT_EQ(boxes.boxes[0].caption, "Closing Device! Failed to write Device");
}

} // namespace
