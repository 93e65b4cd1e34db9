// The four-axis dialog on the offscreen platform against the simulated
// controller: start-up, polling, loops, speed and acceleration, zeroing,
// lost communication and the About box.
#include "fixture.h"

#include "Qiv4UsbDlg.h"
#include "Qiv4UsbResources.h"
#include "ResourceIds.h"

#include "QIVCOM/core/LowLevelCommand.h"
#include "sim/faults.h"
#include "sys/sys.h"
#include "ui/controls.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"
#include "testing/ui/test_driver.h"

#include <QAbstractButton>
#include <QLabel>

#include <functional>

namespace {

using ui::test::BoxRecord;

// An id of axis `axis` (1..4).
int AxisId(int id, int axis) {
    // Axis 1 uses the base id itself; axis 3 uses id + 2 * AXIS_ID_STEP.
    return id + (axis - 1) * AXIS_ID_STEP;
}

// Each test drives one modal run of the panel. The fixture supplies the simulated controller
// (sim), its node path, the scratch directory and the frame transcript.
class DialogTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The panel's resources are registered before any test builds the dialog.
        RegisterQiv4UsbResources();
    }

    // Runs the dialog with `body` inside it, then quits it.
    void run(const std::function<void(CQiv4UsbDlg &)> &body) {
        // The body runs from the script's modal hook, that is, inside DoModal's loop. If the body
        // has not closed the dialog, Cancel is clicked afterwards so DoModal returns.
        script.onModal([&](ui::Dialog &) {
            body(dlg);
            if (dlg.IsWindow())
                ui::test::click(dlg, ui::IDCANCEL);
        });
        dlg.DoModal();
    }
    std::vector<std::string> moduleList(int axis) {
        // Reads every line of the axis's module combo, in list order.
        auto *list = dlg.item<ui::ComboBox>(AxisId(IDC_MODULE, axis));
        std::vector<std::string> lines;
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetLBText(i));
        return lines;
    }
    void bind(int axis, int module) {
        // The text must match a scan line exactly: a motor module at `module` whose version reads
        // back as V1.2.
        ui::test::chooseText(dlg, AxisId(IDC_MODULE, axis), std::to_string(module) + " VRAK  V1.2");
    }
    bool checked(int id, int axis) { return dlg.IsDlgButtonChecked(AxisId(id, axis)) == ui::BST_CHECKED; }
    std::string field(int id, int axis) { return ui::test::text(dlg, AxisId(id, axis)); }
    // Pumps until the controller has received `frame`.
    bool polled(const Bytes &frame) {
        // This succeeds once any frame the controller has received equals `frame`, within the 5 s
        // that shows allows.
        return shows([&] {
            std::vector<Bytes> all = frames();
            return std::find(all.begin(), all.end(), frame) != all.end();
        });
    }
    // Waits until the poll has shown `condition`.
    bool shows(const std::function<bool()> &condition) { return ui::test::pumpUntil(condition, 5000); }
    std::vector<std::string> captions() const {
        // These are the captions of every recorded box, in the order the boxes were shown.
        std::vector<std::string> out;
        for (const BoxRecord &b : script.boxes())
            out.push_back(b.caption);
        return out;
    }

    // Members are built in declaration order, so script exists before dlg is built and is
    // destroyed after it.
    ui::test::Script script;
    CQiv4UsbDlg dlg;
};

TEST_F(DialogTest, StartOpensTheFirstControllerAndListsItsModules) {
    // Two controllers: the list sorts qiv10 before qiv2, the panel opens qiv2.
    sim::Simulator other("empty");
    other.serveUsb(dir + "/usb", "qiv10");
    sim::Simulator second("empty");
    // The fixture's own controller is stopped and its node removed, so only qiv10 and qiv2 can be
    // listed, as the count of 2 checks.
    sim.stop();
    std::filesystem::remove(node);
    second.addModule(1, "motor", 12);
    second.addModule(5, "motor", 12);
    second.serveUsb(dir + "/usb", "qiv2");
    run([&](CQiv4UsbDlg &d) {
        EXPECT_EQ(d.GetWindowText(), "QIV 4 Axis USB Test Program V1.2");
        auto *controllers = d.item<ui::ComboBox>(IDC_CONTROLLER);
        ASSERT_EQ(controllers->GetCount(), 2);
        EXPECT_EQ(controllers->GetLBText(0), dir + "/usb/qiv10");
        EXPECT_EQ(controllers->GetWindowText(), dir + "/usb/qiv2");
        EXPECT_TRUE(d.Port().IsOpen());
        // A fresh panel shows these defaults: poll rate 100, PosB 10000, PosA 0, the combo on "0
        // OFF", and every axis field disabled until a module is bound.
        EXPECT_EQ(ui::test::text(d, IDC_POLL_RATE), "100");
        for (int axis = 1; axis <= 4; ++axis) {
            EXPECT_EQ(moduleList(axis), (std::vector<std::string>{"0 OFF", "1 VRAK  V1.2", "5 VRAK  V1.2"}));
            EXPECT_EQ(d.item<ui::ComboBox>(AxisId(IDC_MODULE, axis))->GetCurSel(), 0);
            EXPECT_EQ(field(IDC_POSB, axis), "10000");
            EXPECT_EQ(field(IDC_POSA, axis), "0");
            for (int id : {IDC_SPEED, IDC_ACCEL, IDC_POSITION}) // nothing read yet
                EXPECT_EQ(field(id, axis), "") << id;
            for (int id : {IDC_SPEED, IDC_ACCEL, IDC_POSITION, IDC_POSA, IDC_POSB, IDC_BUSY, IDC_LOOP})
                EXPECT_FALSE(ui::test::enabled(d, AxisId(id, axis))) << id;
        }
    });
    EXPECT_TRUE(script.boxes().empty());
    // The binary escape went before the scan.
    bool escaped = false;
    // Any escape entry carrying exactly 0xFF, 'B' counts.
    for (const auto &e : second.transcript())
        escaped = escaped || (e.kind == sim::EntryKind::Escape && e.bytes == Bytes{0xFF, 'B'});
    EXPECT_TRUE(escaped);
}

TEST_F(DialogTest, BoundAxesShowBusyLimitsAndPosition) {
    sim.edit([](sim::Controller &c) {
        // With the limits at ±1000, putting the position on one of them should tick the matching
        // limit box and leave the other clear.
        c.module(1)->cwLimit = 1000;
        c.module(1)->ccwLimit = -1000;
    });
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        EXPECT_TRUE(ui::test::enabled(d, IDC_SPEED));
        EXPECT_EQ(field(IDC_SPEED, 1), "5400");
        EXPECT_EQ(field(IDC_ACCEL, 1), "100");
        sim.edit([](sim::Controller &c) { c.module(1)->position = 1000; });
        EXPECT_TRUE(shows([&] { return field(IDC_POSITION, 1) == "1000" && checked(IDC_CW, 1); }));
        EXPECT_FALSE(checked(IDC_CCW, 1));
        sim.edit([](sim::Controller &c) { c.module(1)->position = -1000; });
        EXPECT_TRUE(shows([&] { return checked(IDC_CCW, 1) && !checked(IDC_CW, 1); }));
        sim.edit([](sim::Controller &c) {
            // Speed 1 keeps the move running long enough for a poll to catch the module busy;
            // stopMove then clears it.
            c.module(1)->speed = 1;
            c.startMove(*c.module(1), 0);
        });
        EXPECT_TRUE(shows([&] { return checked(IDC_BUSY, 1); }));
        sim.edit([](sim::Controller &c) { c.stopMove(*c.module(1)); });
        EXPECT_TRUE(shows([&] { return !checked(IDC_BUSY, 1); }));

        // Axes left at "0 OFF" are never asked anything.
        sim.clearTranscript();
        // Two position reads of module 1 after the clear put a whole tick between them. No query
        // from modules 2 to 4 within that time shows the unbound axes are skipped.
        EXPECT_TRUE(shows([&] { return framesOf(1, 'a').size() >= 2; })); // a whole tick between
        for (int module : {2, 3, 4})
            EXPECT_TRUE(framesOf(module, '?').empty()) << module;
    });
}

TEST_F(DialogTest, LoopMovesBetweenPosAAndPosBUntilStopped) {
    // A high speed lets each move end quickly, so several targets are written within the wait.
    sim.edit([](sim::Controller &c) { c.module(2)->speed = 1000000; });
    run([&](CQiv4UsbDlg &d) {
        bind(2, 2);
        ui::test::setText(d, AxisId(IDC_POSB, 2), "1000");
        ui::test::click(d, AxisId(IDC_LOOP, 2));
        EXPECT_EQ(field(IDC_LOOP, 2), "Stop");
        // 1000 is 0x0003E8, sent little-endian as E8 03 00. The loop writes PosA (0) first, then
        // alternates, so even indices hold toA.
        const Bytes toA{2, 'T', 3, 0, 0, 0}, toB{2, 'T', 3, 0xE8, 0x03, 0};
        EXPECT_TRUE(shows([&] { return framesOf(2, 'T').size() >= 4; }));
        std::vector<Bytes> targets = framesOf(2, 'T');
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(targets[i], i % 2 == 0 ? toA : toB) << i;

        // Stopped, the move under way ends and no other starts.
        ui::test::click(d, AxisId(IDC_LOOP, 2));
        EXPECT_EQ(field(IDC_LOOP, 2), "Loop");
        // A poll after the click: whatever went before it has arrived.
        size_t polls = framesOf(2, 0x88).size();
        EXPECT_TRUE(shows([&] { return framesOf(2, 0x88).size() > polls; }));
        sim.clearTranscript();
        EXPECT_TRUE(shows([&] { return framesOf(2, 0x88).size() >= 3; })); // idle polls: the loop's chances
        // No go command reaches module 2 during three idle polls, so the stopped loop started no
        // new move.
        EXPECT_TRUE(framesOf(2, 'G').empty());
    });
}

TEST_F(DialogTest, LoopRefusesAPositionBeyond24Bits) {
    run([&](CQiv4UsbDlg &d) {
        bind(3, 3);
        // 8388608 is 2^23, one above the largest 24-bit signed value 8388607, so the loop must
        // refuse it.
        ui::test::setText(d, AxisId(IDC_POSA, 3), "8388608");
        script.answerBox([&](const BoxRecord &b) {
            EXPECT_EQ(b.text,
                      "Position 8388608 is out of range (-8388608 to 8388607).\nLoop stopped\nAxis(3)");
            // A tick that comes while the box is open waits for the one
            // that showed it: it asks nothing.
            sim.clearTranscript();
            // A tick called by hand while the box is up sends nothing, because the transcript was
            // just cleared and stays empty.
            d.OnTimer(POLL_TIMER);
            EXPECT_TRUE(frames().empty());
            return ui::IDOK;
        });
        ui::test::click(d, AxisId(IDC_LOOP, 3));
        EXPECT_TRUE(shows([&] { return !checked(IDC_LOOP, 3); }));
        EXPECT_EQ(field(IDC_LOOP, 3), "Loop");
        // Neither a target write nor a go reached module 3, so the refusal came before any frame.
        EXPECT_TRUE(framesOf(3, 'T').empty());
        EXPECT_TRUE(framesOf(3, 'G').empty());
    });
    // Exactly one box was shown, so the refused loop did not raise a second error.
    EXPECT_EQ(captions(), std::vector<std::string>{"Error: Position out of range"});
}

TEST_F(DialogTest, ATargetThatDoesNotReadBackHaltsTheMove) {
    run([&](CQiv4UsbDlg &d) {
        // Ticking the checkbox sets the port's confirm-target flag, as the next line checks.
        ui::test::click(d, IDC_CONFIRM_TARGET);
        EXPECT_TRUE(d.Port().m_ConfirmTarget);
        bind(1, 1);
        // Garbling module 1's replies to 't' frames makes the read-back target differ from what
        // was written.
        sim.addFault(sim::Fault::onModule(sim::FaultKind::Garble, 1, 't'));
        script.answerBox(ui::IDOK);
        ui::test::click(d, IDC_LOOP);
        EXPECT_TRUE(shows([&] { return !script.boxes().empty(); }));
        EXPECT_EQ(script.boxes()[0].text, "Error: Failed to write target position.\nProgram halted\nAxis(1)");
        // The halt box uses the warning icon, not the error icon of a read failure.
        EXPECT_EQ(script.boxes()[0].icon(), +ui::MB_ICONWARNING);
        EXPECT_FALSE(d.Port().IsModuleBusy(1)); // a reply: what went before it has arrived
        EXPECT_TRUE(framesOf(1, 'G').empty());
    });
}

TEST_F(DialogTest, EnterAppliesSpeedAndAccelerationOfEveryBoundAxis) {
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        bind(2, 2);
        ui::test::setText(d, AxisId(IDC_SPEED, 1), "2000");
        ui::test::setText(d, AxisId(IDC_ACCEL, 1), "300");
        ui::test::setText(d, AxisId(IDC_ACCEL, 2), "50");
        ui::test::setText(d, AxisId(IDC_SPEED, 2), "0"); // cannot be expressed: not sent
        size_t speedWrites = framesOf(2, 'S').size();
        ui::test::pressKey(d, ui::VK_RETURN);
        EXPECT_EQ(field(IDC_SPEED, 1), "2000");
        // 300 is 0x12C, so the low byte is 0x2C = 44, which is what the module keeps and the field
        // reads back.
        EXPECT_EQ(field(IDC_ACCEL, 1), "44"); // the low byte of 300
        // Speed 0 is below 1, so SetSpeed refuses it. The field shows the module's unchanged 5400,
        // no speed frame went to module 2, and no box is shown.
        EXPECT_EQ(field(IDC_SPEED, 2), "5400");
        EXPECT_EQ(field(IDC_ACCEL, 2), "50");
        EXPECT_EQ(framesOf(2, 'S').size(), speedWrites);
        // The edit callback's return value lets the test read the simulated module's stored speed
        // directly.
        EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(1)->speed; }), 2000u);
    });
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(DialogTest, AClickOnPositionZeroesTheAxisAfterAsking) {
    sim.edit([](sim::Controller &c) { c.module(3)->position = 500; });
    run([&](CQiv4UsbDlg &d) {
        // Axis 4 is unbound, so clicking its label asks nothing; only the two boxes for axis 3 are
        // recorded below.
        ui::test::click(d, AxisId(IDC_POSITION_LABEL, 4)); // unbound: nothing asked
        bind(3, 3);
        EXPECT_TRUE(shows([&] { return field(IDC_POSITION, 3) == "500"; }));
        // Answers are queued in order: the first click is declined, the second accepted.
        script.answerBox(ui::IDNO);
        ui::test::click(d, AxisId(IDC_POSITION_LABEL, 3));
        script.answerBox(ui::IDYES);
        ui::test::click(d, AxisId(IDC_POSITION_LABEL, 3));
        EXPECT_TRUE(shows([&] { return field(IDC_POSITION, 3) == "0"; }));
    });
    ASSERT_EQ(script.boxes().size(), 2u);
    // The texts are checked exactly as the panel writes them, "axis3" and "Comfirm" included.
    EXPECT_EQ(script.boxes()[0].text, "Do you want to zero the axis3?");
    EXPECT_EQ(script.boxes()[0].caption, "Comfirm");
    EXPECT_EQ(script.boxes()[0].type, +(ui::MB_YESNO | ui::MB_ICONQUESTION));
    EXPECT_TRUE(received({3, 'A', 3, 0, 0, 0}));
    // The single position write to 0 proves the declined click sent nothing.
    EXPECT_EQ(framesOf(3, 'A').size(), 1u);
}

TEST_F(DialogTest, LostCommunicationUnbindsEveryAxisUntilTheControllerIsChosenAgain) {
    run([&](CQiv4UsbDlg &d) {
        for (int axis = 1; axis <= 3; ++axis)
            bind(axis, axis);
        sim.edit([](sim::Controller &c) { c.module(3)->position = 777; });
        EXPECT_TRUE(shows([&] { return field(IDC_POSITION, 3) == "777"; }));
        // A single dropped reply to module 2's 'a' frame is enough to fail a read mid-tick. It
        // brings up the read-failure box and then "Communications Lost".
        sim::Fault drop = sim::Fault::onModule(sim::FaultKind::Drop, 2, 'a');
        drop.times = 1;
        sim.addFault(drop);
        script.answerBox(ui::IDOK);
        script.answerBox(ui::IDOK);
        EXPECT_TRUE(shows([&] { return script.boxes().size() == 2; }));
        EXPECT_EQ(captions(),
                  (std::vector<std::string>{"Error: Failed to read Device", "Communications Error"}));
        EXPECT_EQ(script.boxes()[1].text, "Communications Lost");
        // Losing the link stops polling; the rate field shows 0 and every bound axis is disabled.
        EXPECT_EQ(ui::test::text(d, IDC_POLL_RATE), "0");
        for (int axis = 1; axis <= 3; ++axis)
            EXPECT_FALSE(ui::test::enabled(d, AxisId(IDC_SPEED, axis))) << axis;
        // Axis 3 was not polled on the closed port: it keeps what it showed.
        EXPECT_EQ(field(IDC_POSITION, 3), "777");
        EXPECT_FALSE(checked(IDC_CW, 3));

        // Choosing the controller again reopens it and scans afresh.
        script.answerBox([&](const BoxRecord &b) {
            EXPECT_EQ(b.text, node);
            return ui::IDOK;
        });
        // Choosing the controller again shows its node path, reopens the port and rescans it.
        ui::test::choose(d, IDC_CONTROLLER, 0);
        EXPECT_EQ(captions().back(), "Now opening controller:");
        EXPECT_TRUE(d.Port().IsOpen());
        // The rescan finds five lines for axis 2: "0 OFF" and four modules.
        EXPECT_EQ(moduleList(2).size(), 5u);
        bind(2, 2);
        ui::test::setText(d, IDC_POLL_RATE, "20");
        // Polling does not resume by itself: a new rate applied with Enter restarts the ticks, and
        // module 2 is polled again.
        ui::test::pressKey(d, ui::VK_RETURN);
        sim.clearTranscript();
        EXPECT_TRUE(polled({2, 'a', 3}));
    });
}

// A link lost in the middle of a tick leaves the axis with what it last read:
// a busy query that fails shows neither Busy, nor limit switches, nor a
// position of 0.
TEST_F(DialogTest, AnAxisShowsNoValueItDidNotRead) {
    sim.edit([](sim::Controller &c) { c.module(2)->position = 555; });
    run([&](CQiv4UsbDlg &d) {
        bind(2, 2);
        EXPECT_TRUE(shows([&] { return field(IDC_POSITION, 2) == "555"; }));
        // A drop of zero bytes on the busy reply fails the very first query of the tick. Read
        // zeroes its buffer, so a panel that used that reply would show values it never read.
        sim::Fault drop = sim::Fault::onModule(sim::FaultKind::Drop, 2, LL_BUSY);
        drop.bytes = 0;
        sim.addFault(drop);
        script.answerBox(ui::IDOK);
        script.answerBox(ui::IDOK);
        EXPECT_TRUE(shows([&] { return script.boxes().size() == 2; }));
        EXPECT_EQ(captions().back(), "Communications Error");
        EXPECT_FALSE(d.Port().IsOpen());
        EXPECT_EQ(field(IDC_POSITION, 2), "555");
        for (int id : {IDC_BUSY, IDC_CW, IDC_CCW})
            EXPECT_FALSE(checked(id, 2)) << id;
        // The axis is unbound as well: its position field is disabled even though it still shows
        // 555.
        EXPECT_FALSE(ui::test::enabled(d, AxisId(IDC_POSITION, 2)));
    });
}

// A speed typed while the controller is paused was never confirmed: when
// the link is lost on its way, the unbound axis shows the speed,
// acceleration and position it last read, not what was typed over them;
// PosA and PosB, which only the user sets, keep their entries.
TEST_F(DialogTest, AnAxisShowsWhatItReadNotWhatWasTyped) {
    sim.edit([](sim::Controller &c) { c.module(1)->position = 321; });
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        EXPECT_TRUE(shows([&] { return field(IDC_POSITION, 1) == "321"; }));
        // A rate of a minute means no tick runs while the test goes on, so only the Tab below
        // talks to the controller.
        ui::test::setText(d, IDC_POLL_RATE, "60000"); // no tick from here on
        ui::test::pressKey(d, ui::VK_TAB);
        EXPECT_EQ(field(IDC_SPEED, 1), "5400");
        EXPECT_EQ(field(IDC_ACCEL, 1), "100");
        // Position, PosA, PosB and speed are typed over before the link is cut.
        ui::test::setText(d, AxisId(IDC_POSITION, 1), "999");
        ui::test::setText(d, AxisId(IDC_POSA, 1), "123");
        ui::test::setText(d, AxisId(IDC_POSB, 1), "4567");
        ui::test::setText(d, AxisId(IDC_SPEED, 1), "9000");
        // Silencing the controller makes the next read time out.
        sim.addFault(sim::Fault(sim::FaultKind::Silence));
        script.answerBox(ui::IDOK);
        script.answerBox(ui::IDOK);
        // This Tab sends the typed entries; the read that follows fails and raises both boxes.
        ui::test::pressKey(d, ui::VK_TAB);
        EXPECT_EQ(captions(),
                  (std::vector<std::string>{"Error: Failed to read Device", "Communications Error"}));
        EXPECT_FALSE(ui::test::enabled(d, AxisId(IDC_SPEED, 1)));
        // Speed, acceleration and position go back to the values last read; PosA and PosB keep the
        // typed 123 and 4567.
        EXPECT_EQ(field(IDC_SPEED, 1), "5400");
        EXPECT_EQ(field(IDC_ACCEL, 1), "100");
        EXPECT_EQ(field(IDC_POSITION, 1), "321");
        EXPECT_EQ(field(IDC_POSA, 1), "123");
        EXPECT_EQ(field(IDC_POSB, 1), "4567");
    });
}

// A link lost outside the tick (here the acceleration read of a module
// being bound) stops the panel as a loss in the tick does: every axis
// unbound, Loop out of reach, no polling.
TEST_F(DialogTest, ALinkLostOutsideTheTickUnbindsEveryAxis) {
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        // The fault drops module 2's reply to 'q', so binding axis 2 loses the link partway
        // through binding.
        sim.addFault(sim::Fault::onModule(sim::FaultKind::Drop, 2, 'q'));
        script.answerBox(ui::IDOK);
        script.answerBox(ui::IDOK);
        bind(2, 2);
        EXPECT_EQ(captions(),
                  (std::vector<std::string>{"Error: Failed to read Device", "Communications Error"}));
        EXPECT_EQ(ui::test::text(d, IDC_POLL_RATE), "0");
        for (int axis : {1, 2}) {
            // Both the axis already bound and the one being bound return to "0 OFF".
            EXPECT_EQ(d.item<ui::ComboBox>(AxisId(IDC_MODULE, axis))->GetCurSel(), 0) << axis;
            for (int id : {IDC_LOOP, IDC_SPEED, IDC_ACCEL, IDC_POSITION})
                EXPECT_FALSE(ui::test::enabled(d, AxisId(id, axis))) << axis << " " << id;
        }
        EXPECT_EQ(field(IDC_LOOP, 1), "Loop");
    });
    // Only the two loss boxes were shown: the failed binding raised nothing further.
    EXPECT_EQ(script.boxes().size(), 2u);
}

// Only motor modules are axes: another kind reads the motor's bytes as
// commands of its own.
TEST_F(DialogTest, AModuleThatIsNotAMotorIsNotBound) {
    // A module of another kind at address 5 appears in the list under its own type text, "GORPA".
    sim.addModule(5, "filter", 12);
    run([&](CQiv4UsbDlg &d) {
        script.answerBox(ui::IDOK);
        // The transcript is cleared after the scan, so any 's' or 'q' frame below could only come
        // from the attempted bind.
        sim.clearTranscript();
        ui::test::chooseText(d, AxisId(IDC_MODULE, 3), "5 GORPA V1.2");
        ASSERT_EQ(script.boxes().size(), 1u);
        EXPECT_EQ(script.boxes()[0].text, "Module 5 GORPA V1.2 is not a motor axis.");
        EXPECT_EQ(script.boxes()[0].caption, "Module not bound");
        EXPECT_EQ(d.item<ui::ComboBox>(AxisId(IDC_MODULE, 3))->GetCurSel(), 0);
        EXPECT_FALSE(ui::test::enabled(d, AxisId(IDC_SPEED, 3)));
        // Refusing the module leaves the port open and sends it nothing.
        EXPECT_TRUE(d.Port().IsOpen());
        EXPECT_TRUE(framesOf(5, 's').empty());
        EXPECT_TRUE(framesOf(5, 'q').empty());
    });
}

// A poll rate beyond a minute polls once a minute, and the field says so.
TEST_F(DialogTest, ASlowPollRateIsShownAndUsedAsAMinute) {
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        EXPECT_TRUE(polled({1, LL_BUSY}));
        // 70000 is above the 60000 limit, so PollPeriod gives 60000 and the field is rewritten to
        // match.
        ui::test::setText(d, IDC_POLL_RATE, "70000");
        ui::test::pressKey(d, ui::VK_RETURN);
        EXPECT_EQ(ui::test::text(d, IDC_POLL_RATE), "60000");
        sim.clearTranscript();
        // With a minute between ticks, no busy poll is expected within one second.
        EXPECT_FALSE(ui::test::pumpUntil([&] { return !framesOf(1, LL_BUSY).empty(); }, 1000));

        // 3 is below 10, so it is raised to 10 ms and polling resumes quickly.
        ui::test::setText(d, IDC_POLL_RATE, "3");
        ui::test::pressKey(d, ui::VK_RETURN);
        EXPECT_EQ(ui::test::text(d, IDC_POLL_RATE), "10");
        EXPECT_TRUE(polled({1, LL_BUSY}));
    });
}

TEST_F(DialogTest, ChoosingTheControllerAgainUnbindsEveryAxis) {
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        bind(4, 4);
        script.answerBox(ui::IDOK);
        // Reselecting the controller shows one box and then resets the bound axes 1 and 4 to "0
        // OFF", while the port ends up open.
        ui::test::choose(d, IDC_CONTROLLER, 0);
        for (int axis : {1, 4}) {
            EXPECT_EQ(d.item<ui::ComboBox>(AxisId(IDC_MODULE, axis))->GetCurSel(), 0);
            EXPECT_FALSE(ui::test::enabled(d, AxisId(IDC_SPEED, axis)));
        }
        EXPECT_TRUE(d.Port().IsOpen());
    });
}

TEST_F(DialogTest, WithoutAControllerNothingOpens) {
    // With the only node removed, no controller is found and the scan never runs.
    sim.stop();
    std::filesystem::remove(node);
    run([&](CQiv4UsbDlg &d) {
        EXPECT_EQ(d.item<ui::ComboBox>(IDC_CONTROLLER)->GetWindowText(), "QIV USB Controller Not Found!");
        EXPECT_FALSE(d.Port().IsOpen());
        EXPECT_TRUE(moduleList(1).empty());
    });
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(DialogTest, AControllerInUseCannotBeOpened) {
    // A second port holding the node open makes the dialog's own open fail with EBUSY.
    CUsbPort holder;
    ASSERT_TRUE(holder.Open(node));
    script.answerBox(ui::IDOK);
    script.answerBox(ui::IDOK);
    run([&](CQiv4UsbDlg &) {
        for (int axis = 1; axis <= 4; ++axis)
            EXPECT_EQ(moduleList(axis), std::vector<std::string>{"0 Failed"});
    });
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].caption, "Failed to open Device");
    EXPECT_EQ(script.boxes()[0].text, sys::errorText(EBUSY));
    EXPECT_EQ(script.boxes()[1].text, "Unable to open device");
}

// The panel's texts show whole in the font dialogs pick; the About box
// comes from the system menu. Both can be drawn to a picture.
TEST_F(DialogTest, TextsShowWholeAndAboutComesFromTheSystemMenu) {
    // The helper lists the text of every visible label or button whose text is wider than the room
    // it has.
    auto cut = [](ui::Dialog &d) {
        std::vector<std::string> out;
        for (QWidget *w : d.widget()->findChildren<QWidget *>()) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            if (!w->isVisible() || text.isEmpty())
                continue;
            // Check boxes draw their box before the text.
            int room = w->contentsRect().width() - (qobject_cast<QAbstractButton *>(w) ? 16 : 0);
            if (w->fontMetrics().horizontalAdvance(text) > room)
                out.push_back(text.toStdString());
        }
        return out;
    };
    run([&](CQiv4UsbDlg &d) {
        bind(1, 1);
        EXPECT_EQ(cut(d), std::vector<std::string>{});
        // The picture is written to the test's scratch directory.
        EXPECT_TRUE(ui::test::grab(d, dir + "/qiv4usb.png"));
        // The modal hook is replaced, so the About box opened from the system menu is checked and
        // closed with OK. The outer hook then cancels the panel.
        script.onModal([&](ui::Dialog &about) {
            EXPECT_EQ(about.GetWindowText(), "About Qiv4Usb");
            EXPECT_EQ(cut(about), std::vector<std::string>{});
            EXPECT_TRUE(ui::test::grab(about, dir + "/about.png"));
            ui::test::click(about, ui::IDOK);
        });
        ui::test::systemCommand(d, IDM_ABOUTBOX);
    });
}

} // namespace
