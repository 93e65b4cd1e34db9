// The DSP page against the simulated bench controller: the block and the
// settle time read when it opens, written back with bytes 7..9 as read,
// the firmware gate of bytes 7 and 8, a failed read that writes nothing,
// and the axis switches and offsets.
#include "program_fixture.h"

#include "filter_dsp.h"

namespace {

enum { B0 = 2, B1 = 3, B2 = 4, B7 = 5, B3 = 6, B8 = 7, W4 = 8, B6 = 9, SETTLE = 10 };
enum { AXIS1 = 12, AXIS2 = 13, WRITE = 14, WRITE_EXT = 15, WRITE_SETTLE = 16, DONE = 17, OFFSET1 = 18 };
enum { DSP_BUTTON = 35 };

struct Dsp : FilterProgramTest {
    void open(int version, int year) {
        wheel([&](sim::Module &m) {
            m.version = version;
            m.year = static_cast<uint8_t>(year);
            m.dsp = {1, 2, 3, 4, 0x34, 0x12, 7, 8, 9, 6};
            m.registers['_'] = 42;
        });
        startUp();
        panel::test::fire(panelHandle, DSP_BUTTON, EVENT_COMMIT);
        ASSERT_GT(DspPanel, 0);
    }
    int dimmedOn(int control) {
        int v = 0;
        GetCtrlAttribute(DspPanel, control, ATTR_DIMMED, &v);
        return v;
    }
};

TEST_F(Dsp, ShowsTheBlockAndWritesItBackWithTheBytesItDoesNotShow) {
    open(24, 7); // below the gate: bytes 7 and 8 not shown
    EXPECT_EQ(value(DspPanel, B0), 1);
    EXPECT_EQ(value(DspPanel, B3), 4);
    EXPECT_EQ(value(DspPanel, W4), 0x1234);
    EXPECT_EQ(value(DspPanel, B6), 7);
    EXPECT_EQ(value(DspPanel, SETTLE), 42);
    EXPECT_TRUE(dimmedOn(B7));
    EXPECT_EQ(value(DspPanel, B7), 0);
    SetCtrlVal(DspPanel, B0, 10);
    SetCtrlVal(DspPanel, W4, 0xBEEF);
    panel::test::fire(DspPanel, WRITE, EVENT_COMMIT);
    EXPECT_TRUE(waitReceived({WHEEL, '7', 10, 10, 2, 3, 4, 0xEF, 0xBE, 7, 8, 9, 6, ':'}));
    SetCtrlVal(DspPanel, SETTLE, 99);
    panel::test::fire(DspPanel, WRITE_SETTLE, EVENT_COMMIT);
    EXPECT_TRUE(waitReceived({WHEEL, '_', 1, 99, ':'}));
}

TEST_F(Dsp, NewerFirmwareShowsAndWritesTheExtensionBytes) {
    open(25, 7);
    EXPECT_FALSE(dimmedOn(B7));
    EXPECT_EQ(value(DspPanel, B7), 8);
    EXPECT_EQ(value(DspPanel, B8), 9);
    EXPECT_TRUE(panel::test::grab(DspPanel, dir + "/dsp.png"));
    SetCtrlVal(DspPanel, B7, 0x77);
    panel::test::fire(DspPanel, WRITE_EXT, EVENT_COMMIT);
    EXPECT_TRUE(waitReceived({WHEEL, '(', 2, 0x77, 9, ':'}));
    EXPECT_EQ(wheel([](sim::Module &m) { return m.dsp[7]; }), 0x77);
}

TEST_F(Dsp, ABlockThatDidNotComeIsNotWritten) {
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, WHEEL, 154));
    open(24, 8);
    sim.clearFaults();
    EXPECT_EQ(value(DspPanel, B0), 0);
    panel::test::fire(DspPanel, WRITE, EVENT_COMMIT);
    EXPECT_EQ(Is_Busy(), 0);
    EXPECT_EQ(count('7'), 0u);
}

TEST_F(Dsp, AxisSwitchesAndOffsets) {
    open(24, 7);
    SetCtrlVal(DspPanel, AXIS2, 1);
    panel::test::fire(DspPanel, AXIS2, EVENT_COMMIT);
    EXPECT_TRUE(waitReceived({WHEEL, 61, 2, 1, 1, ':'}));
    panel::test::fire(DspPanel, AXIS1, EVENT_COMMIT);
    EXPECT_TRUE(waitReceived({WHEEL, 61, 2, 0, 0, ':'}));
    panel::test::fire(DspPanel, OFFSET1, EVENT_COMMIT);
    EXPECT_TRUE(waitReceived({WHEEL, 24, 1, 0, ':'}));
    panel::test::fire(DspPanel, DONE, EVENT_COMMIT);
    EXPECT_EQ(DspPanel, 0);
}

} // namespace
