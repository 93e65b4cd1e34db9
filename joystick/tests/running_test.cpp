// The running program: speeds set and refused, the tick's busy LED, status
// and position, the joystick switch, a change of device, the pause and the
// two ends (Quit, and a module that stops answering).
#include "joystick_fixture.h"

#include <cstdio>

namespace {

// Divisor = 1843000 Hz over the speed in Hz, truncated. 10 kHz gives 184.3, so 184. 5 kHz gives
// 368.6, so 368, whose low byte is 368 - 256 = 112. 1e-9 kHz would need 1.843e12, which is past 32
// bits, so 0. Going back, 1843000/184 = 10016.3 Hz shows as 10.016 kHz, and 1843000/112 as 16.455.
TEST(JoystickSpeeds, DivisorsAndTheirSpeeds) {
    EXPECT_EQ(speedDivisor(10), 184u);
    EXPECT_EQ(speedDivisor(5) & 0xFF, 112u); // 368 wraps on the wire: the program refuses it
    EXPECT_EQ(speedDivisor(0), 0u);
    EXPECT_EQ(speedDivisor(-1), 0u);
    EXPECT_EQ(speedDivisor(1e-9), 0u); // beyond 32 bits
    EXPECT_DOUBLE_EQ(divisorSpeed(184), 10.016);
    EXPECT_DOUBLE_EQ(divisorSpeed(112), 16.455);
    EXPECT_DOUBLE_EQ(divisorSpeed(0), 0);
}

// Each frame is address, command, count, one divisor byte and ':'. 100 kHz gives 18.43, so 18, and
// the field then holds 1843/18 = 102.388 kHz rather than the typed 100. The timer stays enabled
// after a set.
TEST_F(JoystickTest, ASpeedIsSentAsItsDivisorAndShownAsTheModuleTookIt) {
    start();
    typeSpeed(PANEL_JOY_FAST, "10");
    typeSpeed(PANEL_JOY_SLOW, "100");
    EXPECT_TRUE(waitReceived(sim, {1, 'F', 1, 184, ':'}));
    EXPECT_TRUE(waitReceived(sim, {1, 'E', 1, 18, ':'}));
    EXPECT_DOUBLE_EQ(realVal(PANEL_JOY_FAST), 10.016);
    EXPECT_DOUBLE_EQ(realVal(PANEL_JOY_SLOW), 102.388);
    int enabled = 0;
    GetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
}

// Speeds typed into the fast speed's field: those whose divisor fits one
// byte are sent (the ends of the range included), the others are refused
// with a text that names the range really accepted, and nothing is sent.
TEST_F(JoystickTest, ASpeedWhoseDivisorLeavesOneByteIsRefused) {
    // The register holds 184 so that every refused case can expect 10.016 in the field.
    sim.edit([&](sim::Controller &c) { reg(c, 1, 'F') = 184; });
    start();
    struct Case {
        const char *typed;
        int divisor; // 0: refused
    } cases[] = {{"5", 0}, {"0", 0}, {"1900", 0}, {"7.199", 0}, {"1843.001", 0}, {"7.2", 255}, {"1843", 1}};
    for (const Case &k : cases) {
        // The box comes up while the field is being left, so its answer is queued before typing.
        if (!k.divisor)
            script.answerBox(ui::IDOK);
        sim.clearTranscript();
        typeSpeed(PANEL_JOY_FAST, k.typed);
        if (k.divisor) {
            EXPECT_TRUE(waitReceived(sim, {1, 'F', 1, uint8_t(k.divisor), ':'})) << k.typed;
            // Resets the module and the field to 184 so the next refused case starts from 10.016
            // again.
            sim.edit([&](sim::Controller &c) { reg(c, 1, 'F') = 184; });
            UpDateSpeeds();
        } else {
            // A refused speed only reads both speeds back to show them again; no write frame is
            // sent.
            EXPECT_EQ(received(sim), (std::vector<Bytes>{{1, 'e', 1}, {1, 'f', 1}})) << k.typed;
            EXPECT_DOUBLE_EQ(realVal(PANEL_JOY_FAST), 10.016) << k.typed;
        }
    }
    // Five refused cases give five boxes; index 3 is the 7.199 case.
    ASSERT_EQ(script.boxes().size(), 5u);
    EXPECT_EQ(script.boxes()[0].caption, "Invalid speed");
    EXPECT_EQ(script.boxes()[0].text, "5.000 kHz is outside the joystick speeds of 7.200 to 1843.000 kHz.");
    EXPECT_EQ(script.boxes()[3].text, "7.199 kHz is outside the joystick speeds of 7.200 to 1843.000 kHz.");
}

TEST_F(JoystickTest, TheTickShowsBusyStatusAndPosition) {
    start();
    struct Case {
        int32_t position;
        bool moving;
        int expected;
    };
    for (const Case &k :
         {Case{0x800000, false, -8388608}, Case{0x7FFFFF, false, 8388607}, Case{-5, true, -5}}) {
        sim.edit([&](sim::Controller &c) {
            c.module(1)->position = k.position;
            c.stuckBusy[1] = k.moving;
            reg(c, 1, 'z') = 0xA5;
        });
        // The tick is called directly because start() held the timer.
        Ticker(panelHandle, PANEL_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
        EXPECT_EQ(intVal(PANEL_POSITION), k.expected);
        EXPECT_EQ(intVal(PANEL_BUSY_LED), k.moving ? 1 : 0);
        EXPECT_EQ(intVal(PANEL_JOY_STATUS), 0xA5);
        EXPECT_EQ(intVal(PANEL_JOY_STATUS2), 0xA5);
    }
    // The read-outs show what was read, undimmed, and take no typing.
    for (int readOut : {PANEL_POSITION, PANEL_JOY_STATUS, PANEL_JOY_STATUS2}) {
        int dimmed = 1;
        GetCtrlAttribute(panelHandle, readOut, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 0) << readOut;
        int before = intVal(readOut);
        ui::test::type(*panel::test::window(panelHandle), readOut, "7\t");
        EXPECT_EQ(intVal(readOut), before) << readOut;
    }
}

TEST_F(JoystickTest, TheSwitchTurnsTheJoystickOnAndOff) {
    start();
    panel::test::click(panelHandle, PANEL_JOY_ENABLE);
    EXPECT_EQ(intVal(PANEL_JOY_ENABLE), 1);
    // 'J' turns the joystick on and 'K' turns it off, each with no data; the next tick's status
    // read shows 1 and then 0.
    EXPECT_TRUE(waitReceived(sim, {1, 'J', 0, ':'}));
    Ticker(panelHandle, PANEL_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_EQ(intVal(PANEL_JOY_STATUS), 1);
    panel::test::click(panelHandle, PANEL_JOY_ENABLE);
    EXPECT_EQ(intVal(PANEL_JOY_ENABLE), 0);
    EXPECT_TRUE(waitReceived(sim, {1, 'K', 0, ':'}));
    Ticker(panelHandle, PANEL_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_EQ(intVal(PANEL_JOY_STATUS), 0);
}

TEST_F(JoystickTest, ABusyDeviceChosenWhileRunningSwitchesBack) {
    sim.edit([&](sim::Controller &c) {
        c.addModule(2, sim::motorKind());
        c.addModule(3, sim::motorKind());
        c.stuckBusy[3] = true;
    });
    start();
    typeDevice("2");
    EXPECT_EQ(deviceNumber, 2);
    // Module 2 starts with empty registers, so its fast divisor 0 shows as 0 kHz.
    EXPECT_DOUBLE_EQ(realVal(PANEL_JOY_FAST), 0);

    script.answerBox(ui::IDOK);
    // Module 3 stays busy, so the program warns and keeps device 2 in both the variable and the
    // field.
    typeDevice("3");
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Warning Device Always Busy or Not Present!");
    EXPECT_EQ(script.boxes()[0].text, "Switching back to last Device Number used.");
    EXPECT_EQ(deviceNumber, 2);
    EXPECT_EQ(intVal(PANEL_DEVICE), 2);
}

TEST_F(JoystickTest, ThePauseHoldsTheTimerUntilItsPopupCloses) {
    start();
    // start() held the timer, so it is enabled here to see the pause turn it off inside the box
    // and back on after OK.
    SetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, 1);
    script.answerBox([](const ui::test::BoxRecord &) {
        int enabled = 1;
        GetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, &enabled);
        EXPECT_EQ(enabled, 0);
        return ui::IDOK;
    });
    panel::test::click(panelHandle, PANEL_BUSY_LED);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "System Paused");
    EXPECT_EQ(script.boxes()[0].text, "Press ok to enable system timer.");
    int enabled = 0;
    GetCtrlAttribute(panelHandle, PANEL_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
}

TEST_F(JoystickTest, QuitClosesThePortAndEndsTheLoop) {
    start();
    panel::test::click(panelHandle, PANEL_QUIT);
    // A closed port answers queue queries with the not-open code.
    EXPECT_EQ(GetInQLen(comPort), RS232_ERR_NOT_OPEN);
}

// The death tests' child reports the box it saw as it ends.
const panel::test::Script *dying = nullptr;
// Runs at exit in the child and writes each box to stderr, where EXPECT_EXIT looks for the
// expected text.
void reportBoxes() {
    for (const auto &b : dying->boxes())
        std::fprintf(stderr, "box: %s / %s\n", b.caption.c_str(), b.text.c_str());
}

using JoystickDeathTest = JoystickTest;

TEST_F(JoystickDeathTest, AModuleThatStopsAnsweringEndsTheProgram) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // If the program does not end itself, _Exit(9) leaves without running the atexit handler and
    // with code 9, so both the exit code check and the text check fail.
    const char *expected = "box: Comunications Error / System not responding";
    // The tick's status read times out.
    EXPECT_EXIT(
        {
            start();
            sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, 'z'));
            dying = &script;
            std::atexit(reportBoxes);
            script.answerBox(ui::IDOK);
            Ticker(panelHandle, PANEL_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0);
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(0), expected);
    // A position of fewer than three bytes.
    EXPECT_EXIT(
        {
            start();
            sim.addFault(sim::Fault::onModule(sim::FaultKind::Short, 1, 'a'));
            dying = &script;
            std::atexit(reportBoxes);
            script.answerBox(ui::IDOK);
            UpDatePosition();
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(0), expected);
    // A device number that nothing answers.
    EXPECT_EXIT(
        {
            start();
            dying = &script;
            std::atexit(reportBoxes);
            script.answerBox(ui::IDOK);
            typeDevice("9");
            std::_Exit(9);
        },
        ::testing::ExitedWithCode(0), expected);
}

} // namespace
