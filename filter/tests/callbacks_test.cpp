// The start-up answers that lead back into the check (a new link from the
// set-up panel, trying a busy module again) and the main panel's shutter,
// exposure, home, counter and busy-LED callbacks, clicked through the panel
// file against the simulated bench controller.
#include "program_fixture.h"

#include "panel/popup_hooks.h"

#include <array>

namespace {

using Callbacks = FilterProgramTest;

// The frames the controller received over `transport`.
std::vector<Bytes> receivedOver(const std::vector<sim::TranscriptEntry> &t, sim::TransportKind transport) {
    std::vector<Bytes> out;
    for (const auto &e : t)
        if (e.transport == transport && e.kind == sim::EntryKind::Binary)
            out.emplace_back(e.bytes.begin(), e.bytes.end());
    return out;
}

TEST_F(Callbacks, ConfigureCommunicationsOpensTheNewLinkAndChecksAgain) {
    serveUsb();
    sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = true; });
    script.answerPopup(2); // Configure System
    script.answerPopup(2); // Configure Communications
    whenWaiting([this] {
        ASSERT_GT(SetupPanel, 0);
        EXPECT_EQ(value(SetupPanel, SETUP_PORT), 1);
        EXPECT_EQ(value(SetupPanel, SETUP_BAUD), 9600);
        enter(SetupPanel, SETUP_PORT, std::to_string(QIV_USB_PORT));
        sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = false; });
        panel::test::click(SetupPanel, SETUP_OK);
    });
    ASSERT_EQ(Init_System(1), 0);
    ASSERT_EQ(script.popups().size(), 2u);
    EXPECT_EQ(script.popups()[0].message, "Current device number(17) is Busy!");
    EXPECT_EQ(script.popups()[1].title, "Config System");
    EXPECT_EQ(script.popups()[1].buttons,
              (std::vector<std::string>{"Change device number", "Configure Communications", "Quit"}));
    EXPECT_EQ(ComPort, QIV_USB_PORT);
    EXPECT_EQ(SetupPanel, 0);
    EXPECT_EQ(text(panelHandle, MAIN_STATUS).substr(0, 5), "GORPA");
    // The busy answer came over the serial line; the check ran again, from
    // the status request on, over the device the panel named.
    std::vector<sim::TranscriptEntry> t = sim.transcript();
    std::vector<Bytes> serial = receivedOver(t, sim::TransportKind::Serial);
    std::vector<Bytes> usb = receivedOver(t, sim::TransportKind::Usb);
    EXPECT_EQ(serial, (std::vector<Bytes>{{WHEEL, '?', 0, ':'}}));
    ASSERT_GE(usb.size(), 2u);
    EXPECT_EQ(usb[0], (Bytes{WHEEL, '?', 0, ':'}));
    EXPECT_EQ(usb[1], (Bytes{WHEEL, 'i', 6}));
}

TEST_F(Callbacks, TryAgainAfterABusyModuleGoesOnOnceItIsIdle) {
    sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = true; });
    // The module finishes its work while the user reads the popup.
    auto answer = panel::hooks::popup;
    panel::hooks::popup = [&](const panel::hooks::PopupRequest &r) {
        panel::hooks::PopupAnswer a = answer(r);
        sim.edit([](sim::Controller &c) { c.stuckBusy[WHEEL] = false; });
        return a;
    };
    script.answerPopup(1); // Try Again
    int result = Init_System(1);
    panel::hooks::popup = answer;
    ASSERT_EQ(result, 0);
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].message, "Current device number(17) is Busy!");
    EXPECT_EQ(count(LL_BUSY), 2u);
    EXPECT_EQ(count(LL_IDENTIFY), 2u);
    EXPECT_EQ(text(panelHandle, MAIN_STATUS).substr(0, 5), "GORPA");
    int enabled = 0;
    GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
}

class MainPanel : public FilterProgramTest {
protected:
    void SetUp() override {
        FilterProgramTest::SetUp();
        startUp();
    }
    // What the controller received up to now: a busy query that waits for
    // its reply puts every earlier write behind it.
    std::vector<Bytes> sentBefore() {
        EXPECT_EQ(Is_Busy(), 0);
        std::vector<Bytes> r = received();
        EXPECT_FALSE(r.empty());
        if (!r.empty())
            r.pop_back();
        return r;
    }
    std::array<int, 3> shutters() {
        return {value(panelHandle, MAIN_SHUTTER1), value(panelHandle, MAIN_SHUTTER2),
                value(panelHandle, MAIN_SHUTTER3)};
    }
};

constexpr int EXP1_BUTTON = 31, EXP2_BUTTON = 33, HOME_BUTTON = 26;

TEST_F(MainPanel, ShutterExposureAndHomeButtonsSendTheirCommand) {
    struct Case {
        const char *name;
        int control;
        int shutterSet; // the toggle's value as the user's click leaves it, or -1
        int homeAnswer; // the home popup's button, or 0 when none comes
        Bytes sent;     // empty: nothing
        std::array<int, 3> shutters;
    } cases[] = {
        {"shutter 1 open", MAIN_SHUTTER1, 1, 0, {WHEEL, 74, 0, ':'}, {1, 0, 0}},
        {"shutter 1 close", MAIN_SHUTTER1, 0, 0, {WHEEL, 75, 0, ':'}, {0, 0, 0}},
        {"shutter 2 open", MAIN_SHUTTER2, 1, 0, {WHEEL, 76, 0, ':'}, {0, 1, 0}},
        {"shutter 2 close", MAIN_SHUTTER2, 0, 0, {WHEEL, 77, 0, ':'}, {0, 0, 0}},
        {"shutter 3 open", MAIN_SHUTTER3, 1, 0, {WHEEL, 79, 0, ':'}, {0, 0, 1}},
        {"shutter 3 close", MAIN_SHUTTER3, 0, 0, {WHEEL, 80, 0, ':'}, {0, 0, 0}},
        {"exposure 1", EXP1_BUTTON, -1, 0, {WHEEL, 88, 0, ':'}, {1, 0, 0}},
        {"exposure 2", EXP2_BUTTON, -1, 0, {WHEEL, 89, 0, ':'}, {0, 1, 0}},
        {"home main", HOME_BUTTON, -1, 1, {WHEEL, 72, 0, ':'}, {0, 0, 0}},
        {"home aux", HOME_BUTTON, -1, 2, {WHEEL, 71, 0, ':'}, {0, 0, 0}},
        {"home cancelled", HOME_BUTTON, -1, 3, {}, {0, 0, 0}},
    };
    // The buttons' frames alone reach the wheel: the status poll, which a
    // loaded machine may tick between a click and its check, waits.
    SetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, 0);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (int c : {MAIN_SHUTTER1, MAIN_SHUTTER2, MAIN_SHUTTER3})
            SetCtrlVal(panelHandle, c, 0);
        if (k.shutterSet >= 0) // as it was before the click
            SetCtrlVal(panelHandle, k.control, !k.shutterSet);
        size_t popups = script.popups().size();
        if (k.homeAnswer)
            script.answerPopup(k.homeAnswer);
        sim.clearTranscript();
        panel::test::click(panelHandle, k.control);
        std::vector<Bytes> expected;
        if (!k.sent.empty())
            expected.push_back(k.sent);
        EXPECT_EQ(sentBefore(), expected);
        EXPECT_EQ(shutters(), k.shutters);
        ASSERT_EQ(script.popups().size(), popups + (k.homeAnswer ? 1 : 0));
        if (k.homeAnswer) {
            EXPECT_EQ(script.popups().back().title, "Home Filter Wheel");
            EXPECT_EQ(script.popups().back().message, "Select wheel to home");
            EXPECT_EQ(script.popups().back().buttons,
                      (std::vector<std::string>{"Home Main", "Home Aux", "Cancel"}));
        }
    }
}

TEST_F(MainPanel, CounterClearsOnlyWhenConfirmed) {
    struct Case {
        int counter;
        int answer;
        int after;
    } cases[] = {
        {MAIN_MAIN_COUNTER, ui::IDYES, 0},
        {MAIN_MAIN_COUNTER, ui::IDNO, 7},
        {MAIN_AUX_COUNTER, ui::IDYES, 0},
        {MAIN_AUX_COUNTER, ui::IDNO, 7},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.counter * 100 + k.answer);
        SetCtrlVal(panelHandle, MAIN_MAIN_COUNTER, 7);
        SetCtrlVal(panelHandle, MAIN_AUX_COUNTER, 7);
        script.answerBox(k.answer);
        panel::test::click(panelHandle, k.counter);
        ASSERT_FALSE(script.boxes().empty());
        EXPECT_EQ(script.boxes().back().caption, "Message");
        EXPECT_EQ(script.boxes().back().text, "Clear Counter?");
        EXPECT_EQ(value(panelHandle, k.counter), k.after);
        int other = k.counter == MAIN_MAIN_COUNTER ? MAIN_AUX_COUNTER : MAIN_MAIN_COUNTER;
        EXPECT_EQ(value(panelHandle, other), 7);
    }
    // Typing a count asks nothing.
    size_t boxes = script.boxes().size();
    enter(panelHandle, MAIN_MAIN_COUNTER, "5");
    EXPECT_EQ(script.boxes().size(), boxes);
    EXPECT_EQ(value(panelHandle, MAIN_MAIN_COUNTER), 5);
}

TEST_F(MainPanel, BusyLedPausesAndResumesPolling) {
    script.answerBox(ui::IDOK);
    panel::test::click(panelHandle, MAIN_BUSY_LED);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "System Paused");
    EXPECT_EQ(script.boxes()[0].text,
              "System timer stopped.\nPress busy led again to reenabled system timer.");
    int enabled = 1;
    GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    panel::test::tick(panelHandle, MAIN_SYSTEM_TIMER);
    EXPECT_EQ(sentBefore(), std::vector<Bytes>{}); // paused: the tick polls nothing

    script.answerBox(ui::IDOK);
    panel::test::click(panelHandle, MAIN_BUSY_LED);
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[1].caption, "System Contined");
    EXPECT_EQ(script.boxes()[1].text, "System timer re-enbled.");
    GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    sim.clearTranscript();
    panel::test::tick(panelHandle, MAIN_SYSTEM_TIMER);
    EXPECT_GE(count(FW_READ_MAIN_POSITION), 1u);

    // A right click shows the release panel, once.
    panel::test::rightClick(panelHandle, MAIN_BUSY_LED);
    int release = ReleasePanel;
    ASSERT_GT(release, 0);
    panel::test::rightClick(panelHandle, MAIN_BUSY_LED);
    EXPECT_EQ(ReleasePanel, release);
    EXPECT_EQ(script.boxes().size(), 2u);
}

} // namespace
