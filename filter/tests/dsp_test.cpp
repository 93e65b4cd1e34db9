// The DSP page against the simulated bench controller, driven by clicks:
// the block and the settle time read when it opens, written back with bytes
// 7..9 as read, the firmware gate of bytes 7 and 8, a failed read that
// leaves nothing to write, and the axis switches and offsets.
#include "program_fixture.h"

#include "filter_dsp.h"

namespace {

enum Control {
    B0 = 2,
    B1 = 3,
    B2 = 4,
    B7 = 5,
    B3 = 6,
    B8 = 7,
    W4 = 8,
    B6 = 9,
    SETTLE = 10,
    AXIS1 = 12,
    AXIS2 = 13,
    WRITE = 14,
    WRITE_EXT = 15,
    WRITE_SETTLE = 16,
    DONE = 17,
    OFFSET1 = 18
};
enum { DSP_BUTTON = 35 };

struct Dsp : FilterProgramTest {
    void open(int version, int year, bool shortBlock = false) {
        wheel([&](sim::Module &m) {
            m.version = version;
            m.year = static_cast<uint8_t>(year);
            m.dsp = {1, 2, 3, 4, 0x34, 0x12, 7, 8, 9, 6};
            m.registers['_'] = 42;
        });
        startUp();
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
        if (shortBlock) {
            sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, WHEEL, 154));
            // The missing byte is waited for a second, not the program's two;
            // the settling time read before it still comes in that time on a
            // loaded machine (late, it would make up the short block).
            QivSetComTime(ComPort, 1.0);
        }
        click(panelHandle, DSP_BUTTON);
        ASSERT_GT(DspPanel, 0);
    }
};

TEST_F(Dsp, ShowsTheBlockAndWritesItBackWithTheBytesItDoesNotShow) {
    open(24, 7); // below the gate: bytes 7 and 8 not shown
    EXPECT_EQ(value(DspPanel, B0), 1);
    EXPECT_EQ(value(DspPanel, B3), 4);
    EXPECT_EQ(value(DspPanel, W4), 0x1234);
    EXPECT_EQ(value(DspPanel, B6), 7);
    EXPECT_EQ(value(DspPanel, SETTLE), 42);
    for (int c : {B7, B8, WRITE_EXT})
        EXPECT_FALSE(usable(DspPanel, c)) << c;
    EXPECT_EQ(value(DspPanel, B7), 0);
    enter(DspPanel, B0, "10");
    enter(DspPanel, W4, "48879");
    click(DspPanel, WRITE);
    EXPECT_TRUE(waitReceived({WHEEL, '7', 10, 10, 2, 3, 4, 0xEF, 0xBE, 7, 8, 9, 6, ':'}));
    enter(DspPanel, SETTLE, "99");
    click(DspPanel, WRITE_SETTLE);
    EXPECT_TRUE(waitReceived({WHEEL, '_', 1, 99, ':'}));
    EXPECT_EQ(count('('), 0u);
}

TEST_F(Dsp, NewerFirmwareShowsAndWritesTheExtensionBytes) {
    open(25, 7);
    EXPECT_TRUE(usable(DspPanel, B7));
    EXPECT_TRUE(usable(DspPanel, WRITE_EXT));
    EXPECT_EQ(value(DspPanel, B7), 8);
    EXPECT_EQ(value(DspPanel, B8), 9);
    EXPECT_TRUE(panel::test::grab(DspPanel, dir + "/dsp.png"));
    enter(DspPanel, B7, "119");
    click(DspPanel, WRITE_EXT);
    EXPECT_TRUE(waitReceived({WHEEL, '(', 2, 0x77, 9, ':'}));
    EXPECT_EQ(wheel([](sim::Module &m) { return m.dsp[7]; }), 0x77);
}

// A block that did not come whole: the page says so, its fields and both
// writes stay dimmed (also for firmware that has bytes 7 and 8), and the
// next opening that reads it makes them usable again.
TEST_F(Dsp, ABlockThatDidNotComeLeavesNothingToWrite) {
    script.answerBox(ui::IDOK);
    open(24, 8, true);
    sim.clearFaults();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "The DSP block could not be read.");
    for (int c : {B0, W4, B6, B7, B8, WRITE, WRITE_EXT})
        EXPECT_FALSE(usable(DspPanel, c)) << c;
    EXPECT_TRUE(usable(DspPanel, WRITE_SETTLE));
    EXPECT_EQ(Is_Busy(), 0);
    EXPECT_EQ(count('7'), 0u);
    EXPECT_EQ(count('('), 0u);

    click(panelHandle, DSP_BUTTON);
    for (int c : {B0, B7, WRITE, WRITE_EXT})
        EXPECT_TRUE(usable(DspPanel, c)) << c;
    EXPECT_EQ(value(DspPanel, B8), 9);
}

TEST_F(Dsp, AxisSwitchesAndOffsets) {
    open(24, 7);
    click(DspPanel, AXIS2);
    EXPECT_TRUE(waitReceived({WHEEL, 61, 2, 1, 1, ':'}));
    click(DspPanel, AXIS1);
    EXPECT_TRUE(waitReceived({WHEEL, 61, 2, 0, 1, ':'}));
    click(DspPanel, OFFSET1);
    EXPECT_TRUE(waitReceived({WHEEL, 24, 1, 0, ':'}));
    click(DspPanel, DONE);
    EXPECT_EQ(DspPanel, 0);
}

} // namespace
