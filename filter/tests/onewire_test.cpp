// The 1-Wire page against the simulated bench controller: the record of
// the chosen device read, edited and saved back with a new page CRC, a
// parameter record by number, the dump format, clearing both devices,
// saves refused after a failed read, the busy bound, the firmware gate and
// pages loaded afresh after they were closed.
#include "program_fixture.h"

#include "filter_onewire.h"
#include "sim/kinds.h"

namespace {

enum { DEVICE = 52, RECORD_NUMBER = 33, READ = 48, SAVE = 49, DUMP = 50, CLEAR = 51, CLOSE = 53 };
enum { SERIAL = 5, AXIS_ID = 19, PAGE_CRC = 20, HOME_OFFSET = 12, RECORD_VERSION = 9 };
enum { ONEWIRE_BUTTON = 37, RELEASE_CLOSE = 3 };

OneWireRecord Record(uint8_t seed) {
    OneWireRecord r;
    for (size_t i = 0; i < ONEWIRE_RECORD_SIZE; ++i)
        r.bytes[i] = static_cast<uint8_t>(seed + i);
    r.bytes[OW_PAGE_CRC] = ComputePageCrc(r);
    return r;
}

Bytes BytesOf(const OneWireRecord &r) {
    return Bytes(r.bytes.begin(), r.bytes.end());
}

const OneWireRecord MAIN = Record(0x10), AUX = Record(0x80);

// The frame that selects device `n` (counted from 1) of the wheel.
Bytes SelectFrame(uint8_t n) {
    return {WHEEL, 5, 5, 21, n, 0, 0, 0, ':'};
}

// Eight bytes as a dump row prints them.
std::string Row8(const char *cell) {
    std::string row;
    for (int i = 0; i < 8; ++i)
        row += cell;
    return row;
}

// A whole dump of two records filled with one byte each.
std::string Dump(const char *mainCell, const char *auxCell) {
    const std::string row = Row8(mainCell) + "     " + Row8(auxCell);
    return "------ MAIN R0M -------      ------- AUX ROM -------\n" + row + "\n" +
           "------ MAIN RAM -------      ------- AUX RAM -------\n" + row + "\n" + row + "\n" + row + "\n" +
           row + "\n\n";
}

struct OneWire : FilterProgramTest {
    // The program started against a wheel of firmware `version` (times ten)
    // from `year` with records in its two devices, and the page opened.
    void open(int version = 29, int year = 8) {
        wheel([&](sim::Module &m) {
            m.version = version;
            m.year = static_cast<uint8_t>(year);
            m.oneWire[0] = MAIN.bytes;
            m.oneWire[1] = AUX.bytes;
        });
        startUp();
        // The page's frames alone reach the wheel: the main panel's status
        // poll, which a loaded machine may tick between two clicks, waits.
        SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
        panel::test::click(panelHandle, ONEWIRE_BUTTON);
    }
    // The user picks the main (0) or aux (1) device.
    void pickDevice(int index) { ui::test::choose(win(OneWirePanel), DEVICE, index); }
    // What was printed since `from` characters.
    std::string printed(size_t from) { return script.stdio().substr(from); }
    Bytes device(int bank) {
        return wheel([&](sim::Module &m) { return Bytes(m.oneWire[bank].begin(), m.oneWire[bank].end()); });
    }
    // Saves with Yes to the confirmation and waits for the record written.
    OneWireRecord save() {
        script.answerBox(ui::IDYES);
        panel::test::click(OneWirePanel, SAVE);
        auto isWrite = [](const auto &e) {
            return e.bytes.size() == 4 + ONEWIRE_RECORD_SIZE && e.bytes[1] == 21;
        };
        OneWireRecord r;
        if (!sim.waitFor([&](const auto &t) { return std::ranges::any_of(t, isWrite); }, 3000)) {
            ADD_FAILURE() << "no record written";
            return r;
        }
        const auto t = sim.transcript();
        const auto write = std::ranges::find_if(t, isWrite);
        std::copy(write->bytes.begin() + 3, write->bytes.end() - 1, r.bytes.begin());
        return r;
    }
    void expectLastBox(const std::string &caption, const std::string &text) {
        ASSERT_FALSE(script.boxes().empty());
        EXPECT_EQ(script.boxes().back().caption, caption);
        EXPECT_EQ(script.boxes().back().text, text);
    }
};

TEST_F(OneWire, EditedFieldsAreSavedWithANewPageCrcAndReadBack) {
    open();
    ASSERT_GT(OneWirePanel, 0);
    EXPECT_EQ(received().front(), SelectFrame(1));
    EXPECT_EQ(value(OneWirePanel, SERIAL), static_cast<int>(MAIN.Field(8, 4)));
    EXPECT_EQ(value(OneWirePanel, HOME_OFFSET), (0x10 + 31) | (0x10 + 32) << 8);
    EXPECT_EQ(value(OneWirePanel, PAGE_CRC), MAIN.PageCrc());
    EXPECT_TRUE(panel::test::grab(OneWirePanel, dir + "/onewire.png"));
    EXPECT_EQ(ui::test::cutLabels(*panel::test::window(OneWirePanel)), std::vector<std::string>{});

    // Only the axis ID changed: the record goes back as read but for byte
    // 38 and the CRC, which the record library finds right in the device.
    enter(OneWirePanel, AXIS_ID, "3");
    sim.clearTranscript();
    const OneWireRecord sent = save();
    EXPECT_EQ(received().front(), SelectFrame(1));
    OneWireRecord expected = MAIN;
    expected.bytes[38] = 3;
    expected.bytes[OW_PAGE_CRC] = ComputePageCrc(expected);
    EXPECT_EQ(BytesOf(sent), BytesOf(expected));
    OneWireRecord stored;
    std::ranges::copy(device(0), stored.bytes.begin());
    EXPECT_EQ(BytesOf(stored), BytesOf(expected));
    EXPECT_EQ(stored.PageCrc(), ComputePageCrc(stored));
    EXPECT_NE(stored.PageCrc(), MAIN.PageCrc());
    EXPECT_EQ(value(OneWirePanel, PAGE_CRC), stored.PageCrc());

    // 16-bit fields go back little-endian.
    enter(OneWirePanel, HOME_OFFSET, std::to_string(0x1234));
    sim.clearTranscript();
    const OneWireRecord second = save();
    EXPECT_EQ(second.bytes[31], 0x34);
    EXPECT_EQ(second.bytes[32], 0x12);

    enter(OneWirePanel, AXIS_ID, "0");
    panel::test::click(OneWirePanel, READ);
    EXPECT_EQ(value(OneWirePanel, AXIS_ID), 3);
    EXPECT_EQ(value(OneWirePanel, HOME_OFFSET), 0x1234);
    EXPECT_EQ(device(1), BytesOf(AUX));
}

TEST_F(OneWire, TheAuxDeviceIsSelectedByItsNumberAndSavedToItself) {
    open();
    ASSERT_GT(OneWirePanel, 0);
    pickDevice(1);
    sim.clearTranscript();
    panel::test::click(OneWirePanel, READ);
    EXPECT_EQ(received().front(), SelectFrame(2));
    EXPECT_EQ(value(OneWirePanel, PAGE_CRC), AUX.PageCrc());
    enter(OneWirePanel, RECORD_VERSION, "9");
    sim.clearTranscript();
    save();
    EXPECT_EQ(received().front(), SelectFrame(2));
    EXPECT_EQ(device(1)[22], 9);
    EXPECT_EQ(device(0), BytesOf(MAIN));
}

TEST_F(OneWire, ASaveAfterAFailedReadOrForAnotherDeviceSendsNothing) {
    open();
    ASSERT_GT(OneWirePanel, 0);
    sim.clearTranscript();
    // The record shown is the main device's: not for the aux one.
    pickDevice(1);
    script.answerBox(ui::IDOK);
    panel::test::click(OneWirePanel, SAVE);
    expectLastBox(
        "Saving Main 1 Wire Data!",
        "The record shown was not read from this device: nothing was written.\nRead the device first.");

    // A read that did not come leaves the page as it was and saves nothing.
    pickDevice(0);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, WHEEL, 205));
    script.answerBox(ui::IDOK);
    panel::test::click(OneWirePanel, READ);
    sim.clearFaults();
    expectLastBox("Comm Error:", "Error reading the 1 wire device.");
    EXPECT_EQ(value(OneWirePanel, PAGE_CRC), MAIN.PageCrc());
    script.answerBox(ui::IDOK);
    panel::test::click(OneWirePanel, SAVE);
    expectLastBox(
        "Saving Main 1 Wire Data!",
        "The record shown was not read from this device: nothing was written.\nRead the device first.");

    EXPECT_EQ(count(21), 0u);
    EXPECT_EQ(device(0), BytesOf(MAIN));
    EXPECT_EQ(device(1), BytesOf(AUX));
}

TEST_F(OneWire, AModuleThatStaysBusyGetsNoRecord) {
    open();
    ASSERT_GT(OneWirePanel, 0);
    enter(OneWirePanel, AXIS_ID, "3");
    sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = true; });
    sim.clearTranscript();
    script.answerBox(ui::IDYES);
    script.answerBox(ui::IDOK);
    panel::test::click(OneWirePanel, SAVE);
    expectLastBox("Module Busy", "The module stayed busy: the 1-Wire command was not sent.");
    EXPECT_EQ(count(21), 0u);
    EXPECT_EQ(device(0), BytesOf(MAIN));
}

TEST_F(OneWire, ParameterRecordsByNumber) {
    wheel([](sim::Module &m) {
        for (uint16_t i = 0; i < 32; ++i)
            m.memory[sim::memoryKey(8, static_cast<uint16_t>(0xF040 + i))] = static_cast<uint8_t>(i + 1);
    });
    open();
    ASSERT_GT(OneWirePanel, 0);
    EXPECT_TRUE(waitReceived({WHEEL, 6, 4, 0x00, 0xF0, 8, 32, ':'}));
    enter(OneWirePanel, RECORD_NUMBER, "2");
    EXPECT_TRUE(waitReceived({WHEEL, 6, 4, 0x40, 0xF0, 8, 32, ':'}));
    // Record byte i holds i + 1; the two words take their first byte high.
    const struct {
        int control, shown;
    } cases[] = {{23, 1},  {27, 5},  {31, 9},  {32, 10 << 8 | 11}, {35, 12},
                 {36, 17}, {40, 21}, {44, 25}, {46, 26 << 8 | 27}, {47, 28}};
    for (const auto &c : cases)
        EXPECT_EQ(value(OneWirePanel, c.control), c.shown) << "control " << c.control;

    // The address is kept to 16 bits: record 0x81 is at 0x0020.
    enter(OneWirePanel, RECORD_NUMBER, std::to_string(0x81));
    EXPECT_TRUE(waitReceived({WHEEL, 6, 4, 0x20, 0x00, 8, 32, ':'}));
    EXPECT_EQ(FlipShort(0x1234), 0x3412);
}

TEST_F(OneWire, DumpPrintsBothDevicesAndNothingWhenAReadFails) {
    open();
    ASSERT_GT(OneWirePanel, 0);
    wheel([](sim::Module &m) {
        m.oneWire[0].fill(0x0A);
        m.oneWire[1].fill(0xFF);
    });
    size_t from = script.stdio().size();
    closeStdioWindow();
    panel::test::click(OneWirePanel, DUMP);
    EXPECT_EQ(printed(from), Dump(" A ", "FF "));
    EXPECT_TRUE(stdioOverTheMainPanel()); // as the page itself

    for (int failing : {205, 206}) {
        from = script.stdio().size();
        sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, WHEEL, failing));
        script.answerBox(ui::IDOK);
        panel::test::click(OneWirePanel, DUMP);
        sim.clearFaults();
        EXPECT_EQ(printed(from), "") << "read " << failing;
        expectLastBox("Comm Error:", "Error reading the 1 wire device.");
    }
}

TEST_F(OneWire, ClearSelectsTheMainDeviceZeroesBothAndPrintsThem) {
    open();
    ASSERT_GT(OneWirePanel, 0);
    // The aux device is the one selected last.
    pickDevice(1);
    panel::test::click(OneWirePanel, READ);
    sim.clearTranscript();
    size_t from = script.stdio().size();
    script.answerBox(ui::IDNO);
    panel::test::click(OneWirePanel, CLEAR);
    EXPECT_EQ(printed(from), "");
    EXPECT_EQ(received(), std::vector<Bytes>{});

    script.answerBox(ui::IDYES);
    panel::test::click(OneWirePanel, CLEAR);
    expectLastBox("Clear Dallas One Wire", "Are you sure you want to reset the One Devices?");
    EXPECT_EQ(device(0), Bytes(40, 0));
    EXPECT_EQ(device(1), Bytes(40, 0));
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().front(), SelectFrame(1));
    EXPECT_EQ(printed(from), "--- DELETING MAIN & AUX ONE WIRE DEVICES! ---\n" + Dump(" 0 ", " 0 "));
}

TEST_F(OneWire, LocalBufferDump) {
    MainRecord.bytes.fill(0x0A);
    AuxRecord.bytes.fill(0xFF);
    Dump1WLocalBuffer();
    const std::string row = Row8(" A ") + "     " + Row8("FF ");
    EXPECT_EQ(script.stdio(), "--LOCAL MAIN RAM DUMP--      --LOCAL AUX RAM DUMP---\n" + row + "\n" + row +
                                  "\n" + row + "\n" + row + "\n\n");
}

// Version 2.9 or a firmware of 2008 opens the page; older firmware gets the
// popup and no page.
struct Gate {
    int version, year;
    bool opens;
};
class OneWireGate : public OneWire, public ::testing::WithParamInterface<Gate> {};

TEST_P(OneWireGate, OpensForFirmwareFrom29Or2008) {
    const Gate g = GetParam();
    if (!g.opens)
        script.answerBox(ui::IDOK);
    open(g.version, g.year);
    EXPECT_EQ(OneWirePanel > 0, g.opens);
    if (!g.opens)
        expectLastBox("Firmware Revision Error", "The firmware does not support this function.");
}

INSTANTIATE_TEST_SUITE_P(Firmware, OneWireGate,
                         ::testing::Values(Gate{29, 7, true}, Gate{28, 8, true}, Gate{28, 7, false}));

// A page closed from its own button is loaded afresh by the next opening,
// never reached through the handle it had.
TEST_F(OneWire, ClosedPagesAreLoadedAfresh) {
    open();
    const struct {
        int *page, close, opener;
        void (*press)(int panel, int control);
    } pages[] = {{&OneWirePanel, CLOSE, ONEWIRE_BUTTON, panel::test::click},
                 {&ReleasePanel, RELEASE_CLOSE, MAIN_BUSY_LED, panel::test::rightClick}};
    for (const auto &p : pages) {
        p.press(panelHandle, p.opener);
        ASSERT_GT(*p.page, 0);
        panel::test::click(*p.page, p.close);
        EXPECT_EQ(*p.page, 0);
        p.press(panelHandle, p.opener);
        ASSERT_GT(*p.page, 0);
        EXPECT_GE(SetActivePanel(*p.page), 0);
    }
}

} // namespace
