// Start-up: the link opened and the module checked (idle, a motor identity)
// before the speeds are shown; a wrong identity, a busy module, a module
// that does not answer and a port that does not open, each with its popup
// and its way out.
#include "joystick_fixture.h"

#include <QTimer>

namespace {

// Title shared by the device prompt and its refusal box.
const std::string CHANGE_DEVICE = "Change Device number";

// Registers 184 and 112 give 10.016 and 16.455 kHz. The frames run: escape, busy ask, identity and
// version reads, the busy ask of the wait before 'N', 'N', then both speed reads. No popup or box
// comes up on this path.
TEST_F(JoystickTest, StartsAgainstAnIdleMotorAndShowsItsSpeeds) {
    sim.edit([&](sim::Controller &c) {
        reg(c, 1, 'F') = 184;
        reg(c, 1, 'E') = 112;
    });
    start();
    char title[64] = "";
    GetPanelAttribute(panelHandle, ATTR_TITLE, title);
    EXPECT_STREQ(title, "JoyStick Test V0.3");
    EXPECT_EQ(received(sim), (std::vector<Bytes>{{0xFF, 0x42},
                                                 {1, '?', 0, ':'},
                                                 {1, 'i', 6},
                                                 {1, 'i', 6},
                                                 {1, '?', 0, ':'},
                                                 {1, 'N', 0, ':'},
                                                 {1, 'e', 1},
                                                 {1, 'f', 1}}));
    EXPECT_DOUBLE_EQ(realVal(PANEL_JOY_FAST), 10.016);
    EXPECT_DOUBLE_EQ(realVal(PANEL_JOY_SLOW), 16.455);
    EXPECT_EQ(intVal(PANEL_DEVICE), 1);
    EXPECT_TRUE(script.popups().empty());
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(JoystickTest, EitherMotorIdentityPassesAndANegativeFirmwareVersionWarns) {
    sim.edit([](sim::Controller &c) {
        // The first four characters, JRAK, pass the identity check. The version byte -5 becomes
        // -0.5, which is below zero, so the warning box follows.
        c.addModule(1, motorKindWith([](sim::ModuleKind &k) { k.name = "JRAKX"; }), -5);
    });
    script.answerBox(ui::IDOK);
    start();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].caption, "Warning");
    EXPECT_EQ(script.boxes()[0].text, "Firmware version is not compatible!");
}

TEST_F(JoystickTest, AWrongIdentityOffersAnotherDeviceNumber) {
    // A six-byte identity without a NUL shows its first four characters.
    sim.edit([](sim::Controller &c) {
        c.addModule(1, motorKindWith([](sim::ModuleKind &k) {
                        // Six bytes and no NUL: Init_System copies four of them into a zeroed
                        // five-byte buffer, so the message names ABCD.
                        k.commands['i'] = {sim::FrameShape::Read,
                                           [](sim::Controller &, sim::Module &, const auto &) {
                                               return std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E', 'F'};
                                           }};
                    }));
        c.addModule(2, sim::motorKind());
    });
    script.answerPopup(2);      // Configure
    script.answerPopup(1, "2"); // the new device number
    // Configure asks for a new number. The failed check returns 1, and the start-up runs again
    // with device 2, which passes and gets 'N'.
    start();
    ASSERT_EQ(script.popups().size(), 2u);
    EXPECT_EQ(script.popups()[0].title, "Device not responding incorrectly");
    EXPECT_EQ(script.popups()[0].message, "ABCD is an incorrect Device ID. Program Terminated!");
    EXPECT_EQ(script.popups()[0].buttons, (std::vector<std::string>{"Try Again", "Configure", "Quit"}));
    EXPECT_EQ(script.popups()[1].title, CHANGE_DEVICE);
    EXPECT_EQ(deviceNumber, 2);
    EXPECT_EQ(intVal(PANEL_DEVICE), 2);
    EXPECT_TRUE(waitReceived(sim, {2, 'N', 0, ':'}));
}

TEST_F(JoystickTest, ABusyModuleCanBeAskedAgainOrReplacedByAnother) {
    sim.edit([](sim::Controller &c) {
        c.stuckBusy[1] = true;
        c.addModule(3, sim::motorKind());
    });
    // Try Again asks once more and the module is still busy, so the same popup naming device 1
    // follows. Configure then sets 3, which answers idle.
    script.answerPopup(1); // Try Again: still busy
    script.answerPopup(2); // Configure
    script.answerPopup(1, "3");
    start();
    ASSERT_EQ(script.popups().size(), 3u);
    EXPECT_EQ(script.popups()[0].title, "Device always busy");
    EXPECT_EQ(script.popups()[0].message, "Current device number is 1.");
    EXPECT_EQ(script.popups()[1].message, "Current device number is 1.");
    EXPECT_EQ(deviceNumber, 3);
}

// A device number a module cannot have (0, above 31, the escape byte, one
// that would wrap to another address, no number) is refused and asked again.
TEST_F(JoystickTest, TheDevicePromptTakesOnlyAddressesOneToThirtyOne) {
    sim.edit([](sim::Controller &c) {
        c.stuckBusy[1] = true;
        c.addModule(3, sim::motorKind());
    });
    script.answerPopup(2); // Configure
    // 0 and 32 are outside 1 to 31, 255 is the escape byte, 258 would go out as its low byte 2, -1
    // is negative, and x has no number.
    const std::vector<std::string> refused = {"0", "32", "255", "258", "-1", "x"};
    for (const std::string &answer : refused) {
        // Each refused answer brings a box, then the prompt again.
        script.answerPopup(1, answer);
        script.answerBox(ui::IDOK);
    }
    script.answerPopup(1, "3");
    start();
    // Popup 0 is the busy offer; then come one prompt per refused answer and the prompt for the
    // accepted 3.
    ASSERT_EQ(script.popups().size(), refused.size() + 2);
    for (size_t i = 1; i <= refused.size() + 1; ++i)
        EXPECT_EQ(script.popups()[i].title, CHANGE_DEVICE) << i;
    ASSERT_EQ(script.boxes().size(), refused.size());
    EXPECT_EQ(script.boxes()[0].caption, CHANGE_DEVICE);
    EXPECT_EQ(script.boxes()[0].text, "Device numbers are 1 to 31.");
    EXPECT_EQ(deviceNumber, 3);
    EXPECT_EQ(intVal(PANEL_DEVICE), 3);
    // No refused number ever reached the wire: every frame starts with the escape 0xFF or with
    // address 1 or 3.
    for (const Bytes &frame : received(sim))
        EXPECT_TRUE(frame[0] == 0xFF || frame[0] == 1 || frame[0] == 3) << int(frame[0]);
}

TEST_F(JoystickTest, OtherStatusBytesAreAskedAgainUpToTenThenTheModuleCountsAsSilent) {
    // Static, so the reply lambda, which captures nothing, can count it down between calls.
    static int zeros;
    zeros = 3;
    sim.edit([](sim::Controller &c) {
        c.addModule(1, motorKindWith([](sim::ModuleKind &k) {
                        k.commands['?'] = {
                            sim::FrameShape::Bare, [](sim::Controller &, sim::Module &, const auto &) {
                                return std::vector<uint8_t>{zeros-- > 0 ? uint8_t(0) : uint8_t('b')};
                            }};
                    }));
    });
    // Three zeros count 1, 2 and 3 other replies, all under ten, so the start-up asks again
    // silently and then gets 'b'.
    start(); // three zeros asked again without a popup
    EXPECT_TRUE(script.popups().empty());
    // The port and panel are released so start() can run again in the same test.
    CloseCom(comPort);
    DiscardPanel(panelHandle);
    panelHandle = 0;

    // With ten zeros, the tenth brings the count to 10, no longer under the limit, so the module
    // counts as silent and the popup follows. After Try Again the replies are 'b' again.
    zeros = 10;
    script.answerPopup(1); // Try Again after ten
    start();
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].title, "Error: Communicating to device");
    EXPECT_EQ(script.popups()[0].message, "System does not respond!");
}

TEST_F(JoystickTest, ConfigureAfterNoResponseReopensWithTheNewSettings) {
    // Nothing at address 1 of COM1; COM2 has the motor.
    sim.edit([](sim::Controller &c) { c.removeModule(1); });
    script.answerPopup(2); // Configure
    // Queued now, it runs once the settings panel's own event loop takes events, and chooses COM2,
    // where the second simulator has the motor.
    QTimer::singleShot(0, [] {
        choosePort(2);
    });
    start();
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].title, "Error: Communicating to device");
    EXPECT_EQ(comPort, 2);
    EXPECT_TRUE(waitReceived(other, {1, 'N', 0, ':'}));
}

TEST_F(JoystickTest, AnIdentityThatDoesNotComeIsNoResponse) {
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, 'i'));
    script.answerPopup(2); // Configure: the same settings, and the module mended meanwhile
    QTimer::singleShot(0, [this] {
        // Clearing the faults before OK lets the repeated start-up read the identity on the same
        // port 1.
        sim.clearFaults();
        panel::test::click(setupHandle, SETUP_OK);
    });
    start();
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(script.popups()[0].title, "Error: Communicating to device");
    EXPECT_EQ(comPort, 1);
    EXPECT_TRUE(waitReceived(sim, {1, 'N', 0, ':'}));
}

TEST_F(JoystickTest, APortThatDoesNotOpenSaysWhyAndTakesNewSettings) {
    // COM1 now names a missing path. The open error shown is the text of code -2, once for Try
    // Again and once before Configure.
    setenv("QIV_COM1", (dir + "/no-such-port").c_str(), 1);
    script.answerPopup(1); // Try Again
    script.answerPopup(2); // Configure: COM2
    QTimer::singleShot(0, [] {
        int port = 0;
        GetCtrlVal(setupHandle, SETUP_PORT, &port);
        // The settings panel opens with the current settings, so port 1.
        EXPECT_EQ(port, 1);
        choosePort(2);
    });
    start();
    ASSERT_EQ(script.popups().size(), 2u);
    EXPECT_EQ(script.popups()[0].title, "Error: Opening serial port.");
    EXPECT_EQ(script.popups()[0].message, "Invalid port number.");
    EXPECT_EQ(script.popups()[1].message, "Invalid port number.");
    EXPECT_EQ(comPort, 2);
    EXPECT_TRUE(waitReceived(other, {1, 'N', 0, ':'}));
}

} // namespace

namespace {

// Both panels as the user sees them (JOYSTICK_PNG_DIR keeps the pictures).
TEST_F(JoystickTest, BothPanelsGrab) {
    // Without JOYSTICK_PNG_DIR set, the pictures go to the test's temporary folder.
    const char *keep = std::getenv("JOYSTICK_PNG_DIR");
    std::string folder = keep ? keep : dir;
    start();
    DisplayPanel(panelHandle);
    EXPECT_TRUE(panel::test::grab(panelHandle, folder + "/Joystick.png"));
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(panel::test::grab(setupHandle, folder + "/rs232cfg.png"));
        panel::test::click(setupHandle, SETUP_OK);
    });
    // Run directly, SetupCom returns after the queued OK with its handle back at 0 and the
    // defaults unchanged: port 1, 9600 baud, two stop bits.
    SetupCom();
    EXPECT_EQ(setupHandle, 0);
    EXPECT_EQ(comPort, 1);
    EXPECT_EQ(baudRate, 9600);
    EXPECT_EQ(stopBits, 2);
}

} // namespace
