// The system check against the simulated bench controller: identity and
// firmware, the gates the firmware opens, the popups of a module that is
// busy, silent or garbled, a wrong identity, and the settings.
#include "program_fixture.h"

#include "panel/registry_functions.h"
#include "usb/device.h"
#include "usb/faults.h"

#include <cerrno>

namespace {

using StartUp = FilterProgramTest;

// The module's date is set to month 3, day 16, year 10, and the check turns the two-digit year
// into 2010 both in FirmwareYear and in the status text. Six main positions leave button 6 usable
// and dim button 7, and the system timer is left enabled once the check passes.
TEST_F(StartUp, CheckIdentifiesTheModuleAndShowsItsFirmware) {
    wheel([](sim::Module &m) { m.month = 3, m.day = 16, m.year = 10; });
    startUp();
    EXPECT_EQ(text(panelHandle, MAIN_STATUS), "GORPA  Version:    3.0  3/16/2010 ");
    EXPECT_EQ(FirmwareYear, 2010);
    EXPECT_EQ(MainPos, 1);
    EXPECT_EQ(AuxPos, 1);
    EXPECT_EQ(MaxFiltersMain, 6);
    EXPECT_FALSE(dimmed(MainButton(6)));
    EXPECT_TRUE(dimmed(MainButton(7)));
    EXPECT_FALSE(dimmed(MAIN_DATE_GATED));
    int enabled = 0;
    GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    // A check with the module answering leaves the settings as they were.
    uint32_t stored = 0;
    // The read is expected to fail, so the passing check stored no ComPort value.
    EXPECT_NE(RegReadULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "ComPort", &stored, 0), 0);
}

// Each case gives a firmware version and two-digit year, the position counts the module reports,
// and what the check should do with them. Years 80 and up become 19xx and 79 and below 20xx (80
// gives 1980, 79 gives 2079). Version 24 from 2007 opens neither the DSP read nor the count
// request, version 25 from 2007 opens only the DSP read, and 2008 opens both. When the counts are
// read, the reported counts replace the default six.
TEST_F(StartUp, FirmwareGatesAndWheelCounts) {
    struct Case {
        int version, year;
        uint8_t mainCount, auxCount;
        bool dsp, counts;
        int main, aux;
        int fullYear;
    } cases[] = {
        {24, 7, 10, 5, false, false, 6, 6, 2007},
        {25, 7, 10, 5, true, false, 6, 6, 2007}, // DSP byte 9 holds 6
        {24, 8, 10, 5, true, true, 10, 5, 2008},
        {24, 80, 10, 5, false, false, 6, 6, 1980},
        {24, 79, 8, 8, true, true, 8, 8, 2079},
    };
    for (const Case &k : cases) {
        // Version and year traced as one number: version 24, year 8 shows as 24008.
        SCOPED_TRACE(k.version * 1000 + k.year);
        // Each case starts from the defaults, so counts taken in one case cannot carry into the
        // next.
        FilterDefaults();
        wheel([&](sim::Module &m) {
            m.version = k.version;
            m.year = static_cast<uint8_t>(k.year);
            m.mainPositions = k.mainCount;
            m.auxPositions = k.auxCount;
            m.identifyVersionNext = false;
        });
        // count() then sees only the frames of this case's check.
        sim.clearTranscript();
        ASSERT_EQ(Init_System(1), 0);
        EXPECT_EQ(FirmwareYear, k.fullYear);
        EXPECT_EQ(count(LL_READ_DSP), k.dsp ? 1u : 0u);
        EXPECT_EQ(count(LL_INDEX_REPLY), k.counts ? 1u : 0u);
        EXPECT_EQ(MaxFiltersMain, k.main);
        EXPECT_EQ(MaxFiltersAux, k.aux);
        // Counts of 5, 6 and 10 set the buttons; 8 leaves them as six.
        EXPECT_EQ(dimmed(MainButton(10)), k.main != 10);
        EXPECT_EQ(dimmed(AuxButton(6)), k.aux == 5);
    }
}

// The first three frames are checked by position in the order sent. The later frame is matched
// through waitReceived.
TEST_F(StartUp, CheckSendsItsFramesAsTheModuleTakesThem) {
    ASSERT_EQ(Init_System(1), 0);
    std::vector<Bytes> r = received();
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], (Bytes{0xFF, 0x42}));
    EXPECT_EQ(r[1], (Bytes{WHEEL, '?', 0, ':'}));
    EXPECT_EQ(r[2], (Bytes{WHEEL, 'i', 6})); // answered before its ':'
    EXPECT_TRUE(waitReceived({WHEEL, 5, 4, 30, 0, 0, 0, ':'}));
}

// Each identity differs from the expected one. The check returns 1 and shows the error box, which
// is answered with OK. requests is the number of LL_IDENTIFY frames the check sends before it
// gives up.
TEST_F(StartUp, WrongIdentityEndsTheProgramWithoutSavingSettings) {
    struct Case {
        const char *identity;
        const char *shown;
        size_t requests;
    } cases[] = {
        {"GORPB", "GORPB", 2},
        {"GorpA", "GorpA", 2},
        {"GORPBX", "GORPB", 2}, // six bytes and no NUL: five characters shown
        {"xORPA", "xORPA", 12}, // never the first letter: eleven tries, then the version
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.identity);
        wheel([&](sim::Module &m) {
            m.identity = k.identity;
            m.identifyVersionNext = false;
        });
        sim.clearTranscript();
        // The answer is queued before the check, so it is ready when the error box opens.
        script.answerBox(ui::IDOK);
        EXPECT_EQ(Init_System(1), 1);
        ASSERT_FALSE(script.boxes().empty());
        EXPECT_EQ(script.boxes().back().caption, "Communication Error");
        EXPECT_EQ(script.boxes().back().text,
                  std::string(k.shown) + " is an incorrect Device ID. Program Terminated!");
        EXPECT_EQ(count(LL_IDENTIFY), k.requests);
    }
    // After all four cases, no DeviceNumber was stored: a wrong identity saves nothing.
    uint32_t stored = 0;
    EXPECT_NE(RegReadULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "DeviceNumber", &stored, 0), 0);
}

// A module stuck busy on every ask brings up the busy popup. Quit, its third button, leads to the
// "System not responding" box, and endsInCheck is true only if the process ended with 0 inside the
// check.
TEST_F(StartUp, BusyModuleOffersToTryAgainOrQuit) {
    sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = true; });
    script.answerPopup(3); // Quit
    script.answerBox(ui::IDOK);
    EXPECT_TRUE(endsInCheck());
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].title, "Error: Communicating to device");
    EXPECT_EQ(script.popups()[0].message, "Current device number(17) is Busy!");
    EXPECT_EQ(script.popups()[0].buttons,
              (std::vector<std::string>{"Try Again", "Configure System", "Quit"}));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Comunications Error");
    EXPECT_EQ(script.boxes()[0].text, "System not responding");
    // quit writes the settings.
    uint32_t stored = 0;
    // The quit path wrote the device number that the popup names.
    EXPECT_EQ(RegReadULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "DeviceNumber", &stored, 0), 0);
    EXPECT_EQ(stored, 17u);
}

// Device 5 is silent, so the check asks what to do. The script answers Try Again once, then runs
// three rounds of Configure System, Change device number and a typed answer. That makes 1 + 3 × 3
// = 10 popups. Only the out-of-range answer raises a box, and " 17 " is taken despite its spaces.
TEST_F(StartUp, SilentAddressTakesANewDeviceNumber) {
    RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "DeviceNumber", 5, 0);
    RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "ComStopBits", 1, 0);
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 5));
    script.answerPopup(1); // Try Again
    for (const char *answer : {"40", "x17", " 17 "}) {
        script.answerPopup(2); // Configure System
        script.answerPopup(1); // Change device number
        script.answerPopup(1, answer);
    }
    script.answerBox(ui::IDOK); // 40 is refused; "x17" holds no number
    ASSERT_EQ(Init_System(1), 0);
    EXPECT_EQ(DeviceNumber, 17);
    // The stored stop bits survive the change of device number.
    EXPECT_EQ(ComStopBits, 1);
    ASSERT_EQ(script.popups().size(), 10u);
    EXPECT_EQ(script.popups()[0].message, "System does not respond on port 1!");
    EXPECT_EQ(script.popups()[2].title, "Config System");
    EXPECT_EQ(script.popups()[3].title, "Change Device number");
    EXPECT_EQ(script.popups()[3].message, "Enter new device number.");
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Device numbers are 1 to 31.");
    EXPECT_EQ(count(LL_IDENTIFY), 2u);
}

// Every busy reply is garbled, so the check asks ten times before showing the no-response popup.
TEST_F(StartUp, GarbledOrMissingRepliesAreNoResponse) {
    // Busy replies that are neither 'B' nor 'b': ten, then the popup.
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Garble, WHEEL, '?'));
    script.answerPopup(3);
    script.answerBox(ui::IDOK);
    EXPECT_TRUE(endsInCheck());
    EXPECT_EQ(count('?'), 10u);
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].message, "System does not respond on port 1!");

    // An identity that does not come takes the same path.
    sim.clearFaults();
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, WHEEL, 'i'));
    script.answerPopup(3);
    script.answerBox(ui::IDOK);
    EXPECT_TRUE(endsInCheck());
    EXPECT_EQ(script.popups().size(), 2u);
}

// Port 2 is stored and nothing serves it, so opening fails. Try Again fails the same way and Quit
// ends the check, which makes two popups.
TEST_F(StartUp, PortThatWillNotOpenNamesTheFailure) {
    RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "ComPort", 2, 0);
    script.answerPopup(1); // Try Again
    script.answerPopup(3); // Quit
    script.answerBox(ui::IDOK);
    EXPECT_TRUE(endsInCheck());
    ASSERT_EQ(script.popups().size(), 2u);
    EXPECT_EQ(script.popups()[0].title, "Error: Opening serial port.");
    EXPECT_EQ(script.popups()[0].message, "Invalid port number.");
    EXPECT_EQ(script.popups()[0].buttons, (std::vector<std::string>{"Try Again", "Configure Port", "Quit"}));
}

// With USB served and port 2 stored, Configure Port opens the set-up panel showing 2. Typing 99
// dims the baud control, and OK closes the panel. The check then passes over the served link with
// ComPort equal to QIV_USB_PORT.
TEST_F(StartUp, SetupPanelTakesTheUsbPortAndTheCheckRunsOverIt) {
    serveUsb();
    RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "ComPort", 2, 0);
    script.answerPopup(2); // Configure Port
    whenWaiting([this] {
        ASSERT_GT(SetupPanel, 0);
        EXPECT_EQ(value(SetupPanel, SETUP_PORT), 2);
        enter(SetupPanel, SETUP_PORT, "99");
        int dimmedBaud = 0;
        GetCtrlAttribute(SetupPanel, SETUP_BAUD, ATTR_DIMMED, &dimmedBaud);
        EXPECT_EQ(dimmedBaud, 1);
        EXPECT_TRUE(panel::test::grab(SetupPanel, dir + "/setup.png"));
        panel::test::click(SetupPanel, SETUP_OK);
    });
    ASSERT_EQ(Init_System(1), 0);
    EXPECT_EQ(ComPort, QIV_USB_PORT);
    EXPECT_EQ(text(panelHandle, MAIN_STATUS).substr(0, 5), "GORPA");
    EXPECT_EQ(SetupPanel, 0);
}

// A stored 0 is outside 1 to 31, so the check uses 17 instead.
TEST_F(StartUp, StoredDeviceNumberOffTheBusFallsBackTo17) {
    RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "DeviceNumber", 0, 0);
    startUp();
    EXPECT_EQ(DeviceNumber, 17);
}

} // namespace
